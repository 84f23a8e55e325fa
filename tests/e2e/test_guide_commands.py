"""The guide's command blocks' one reader (guide_commands.py): a marked
block is read as the player types it, whole and only it; a marker with
no block after it, or a guide without the marker, is refused; and the
guide itself has the block the roads run, ending with the launcher's
start. Pure: no Wine."""

import pytest

import guide_commands

MARKED = "   <!-- commands: switch -->\n\n"
BLOCK = "        WINEPREFIX=~/.wine-ra3 wine reg add x\n        WINEPREFIX=~/.wine-ra3 wineserver -k\n"


@pytest.mark.parametrize("guide, commands", [
    (MARKED + BLOCK + "\n   After the block.\n",
     ["WINEPREFIX=~/.wine-ra3 wine reg add x", "WINEPREFIX=~/.wine-ra3 wineserver -k"]),
    # A block at the marker's own indent is text, not the block.
    (MARKED + BLOCK + "   more text\n        WINEPREFIX=~/.wine-ra3 not this\n",
     ["WINEPREFIX=~/.wine-ra3 wine reg add x", "WINEPREFIX=~/.wine-ra3 wineserver -k"]),
    ("<!-- commands: switch -->\n    one\n\n    not after the blank line\n", ["one"]),
], ids=["in a list item", "ends at the text after it", "ends at a blank line"])
def test_a_marked_block_is_read_whole_and_alone(tmp_path, guide, commands):
    path = tmp_path / "guide.md"
    path.write_text(guide, encoding="utf-8")
    assert guide_commands.block("switch", str(path)) == commands


@pytest.mark.parametrize("guide, message", [
    ("no marker here\n" + BLOCK, "has no <!-- commands: switch -->"),
    (MARKED + "   text at the marker's indent\n", "is followed by no command block indented by 7"),
], ids=["no marker", "no block"])
def test_a_guide_without_the_block_is_refused(tmp_path, guide, message):
    path = tmp_path / "guide.md"
    path.write_text(guide, encoding="utf-8")
    with pytest.raises(guide_commands.GuideError, match=message):
        guide_commands.block("switch", str(path))


def test_a_command_that_names_no_prefix_is_refused():
    with pytest.raises(guide_commands.GuideError, match="names no prefix"):
        guide_commands.in_prefix("wineserver -k", "/tmp/p")
    assert guide_commands.in_prefix("WINEPREFIX=~/.wine-ra3 wineserver -k",
                                    "/tmp/a b") == "WINEPREFIX='/tmp/a b' wineserver -k"


def test_a_block_that_does_not_end_with_the_launchers_start_is_refused(tmp_path):
    path = tmp_path / "guide.md"
    path.write_text(MARKED + BLOCK, encoding="utf-8")
    with pytest.raises(guide_commands.GuideError, match="not the launcher's start"):
        guide_commands.before_the_launcher("switch", str(path))


def test_the_guide_has_the_block_the_roads_run():
    commands, launcher = guide_commands.before_the_launcher("switch-to-x11")
    assert launcher.endswith(" wine launcher.exe")
    assert any(command.endswith(" wineserver -k") for command in commands)
