-- A command block shows each command whole inside its box: a line too long
-- for the box wraps there, and what wraps is indented under the line's
-- start, so that a wrapped command still reads as one command (a player
-- who reads on one screen and types on another types each as it stands).
-- Each line of the block becomes a block of its own in the page's <pre>,
-- which the template's style indents so.
local function escaped(text)
  return (text:gsub('&', '&amp;'):gsub('<', '&lt;'):gsub('>', '&gt;'))
end

function CodeBlock(block)
  local lines = {}
  for line in (block.text .. '\n'):gmatch('(.-)\n') do
    lines[#lines + 1] = '<span class="command">' .. (line == '' and ' ' or escaped(line)) .. '</span>'
  end
  return pandoc.RawBlock('html', '<pre><code>' .. table.concat(lines) .. '</code></pre>')
end
