-- The guide is one page that players read without the repository: a link
-- to a file beside the Markdown (the developers' README) leads nowhere
-- there. A paragraph that is only such a link goes; any other such link
-- keeps its text. Links to web addresses and within the page stay.
local function is_local(target)
  return not (target:match('^%a[%w+.-]*:') or target:match('^#'))
end

local function only_a_local_link(para)
  return #para.content == 1 and para.content[1].t == 'Link' and is_local(para.content[1].target)
end

return {
  { Para = function(para) if only_a_local_link(para) then return {} end end },
  { Link = function(link) if is_local(link.target) then return link.content end end },
}
