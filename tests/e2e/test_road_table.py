"""The table of roads' one reader (roads.py) refuses a table that breaks
its rules, naming the file, the line and the key; and writes the driver's
copy byte for byte as the launcher spells its names (code page 936)."""

import pytest

import roads

ROAD = ("Road: Absent\nWords: no game\nBeside: nothing\nBoxes: notice OK\nExit code: 0\n"
        "Game runs: no\nClipboard gets the text: yes\n")


@pytest.mark.parametrize("table, message", [
    (ROAD.replace("Beside", "Besides"), "line 3, Besides: no key is called 'Besides'"),
    (ROAD.replace("Game runs: no\n", ""), "line 1, Game runs: the road Absent has no Game runs"),
    (ROAD.replace("notice OK", "notice Ok"), "line 4, Boxes: 'notice Ok' is not one of"),
    (ROAD.replace("Game runs: no", "Game runs: maybe"), "line 6, Game runs: 'maybe' is not one"),
    (ROAD + "Builds: 16\nWhy not on the others: a reason\n", "line 8, Builds: '16' is not some"),
    (ROAD + "Builds: 64\n", "line 8, Builds: a road on some builds only says why not"),
    (ROAD + "Why not on the others: a reason\n", "line 8, Why not on the others: the road runs"),
    (ROAD + "Exit code: 1\n", "line 8, Exit code: given twice in one road"),
    (ROAD.replace("Exit code: 0", "Exit code: one"), "line 5, Exit code: 'one' is not a"),
    (ROAD.replace("Exit code: 0", "Exit code: 4294967296"),
     "line 5, Exit code: 4294967296 is past 0xFFFFFFFF"),
    (ROAD.replace("Exit code: 0", "Exit code: 0x100000000"),
     "line 5, Exit code: 0x100000000 is past 0xFFFFFFFF"),
    (ROAD + "Folder repeats: 3\n", "line 8, Folder repeats: the road has no Folder"),
    (ROAD + "Launcher: \u0e01.exe\n", "line 8, Launcher: '\u0e01.exe' has a character code page"),
    (ROAD + "\n" + ROAD, "line 9, Road: Absent is given twice, first at line 1"),
    (ROAD + "Words\n", "line 8: 'Words' is not \"Key: value\""),
], ids=["unknown key", "missing key", "box word", "yes or no", "builds", "builds without why",
        "why without builds", "key twice", "exit code", "exit code past 32 bits",
        "hexadecimal exit code past 32 bits", "repeats without folder",
        "name outside GBK", "road twice", "not a field"])
def test_a_broken_table_is_refused(tmp_path, table, message):
    path = tmp_path / "roads.txt"
    path.write_text(table, encoding="utf-8")
    with pytest.raises(roads.TableError) as refused:
        roads.read_table(str(path))
    assert str(refused.value).startswith(f"{path} {message}")


def test_the_driver_gets_names_in_code_page_936(tmp_path):
    path = tmp_path / "roads.txt"
    path.write_text(ROAD + "Launcher: \u8aa0.exe\nFolder: \u7ea2\nFolder repeats: 2\n",
                    encoding="utf-8")
    header = roads.cpp_header(roads.read_table(str(path)))
    # 誠 is D5 5C in GBK, its trail byte a backslash; 红 is BA EC.
    assert 'road.Launcher = "\\325\\134.exe";' in header
    assert 'road.Folder = "\\272\\354\\272\\354";' in header
    assert "road.Boxes = {{BoxKind::Notice, IDOK, \"\"}};" in header


@pytest.mark.parametrize("code, value", [("0", 0), ("007", 7), ("4294967295", 0xFFFFFFFF),
                                         ("0xE04C4E43", 0xE04C4E43), ("0xFFFFFFFF", 0xFFFFFFFF)])
def test_exit_codes_up_to_32_bits_are_read(tmp_path, code, value):
    path = tmp_path / "roads.txt"
    path.write_text(ROAD.replace("Exit code: 0", f"Exit code: {code}"), encoding="utf-8")
    assert roads.read_table(str(path))["Absent"].exit_code == value


def test_the_drivers_exe_names_the_table_it_was_built_from(tmp_path):
    """The digest changes with anything the driver is given, not with a
    comment, and is found among an exe's bytes."""
    path = tmp_path / "roads.txt"
    path.write_text(ROAD, encoding="utf-8")
    digest = roads.table_digest(roads.read_table(str(path)))
    path.write_text("# a comment\n" + ROAD, encoding="utf-8")
    assert roads.table_digest(roads.read_table(str(path))) == digest
    path.write_text(ROAD.replace("Exit code: 0", "Exit code: 1"), encoding="utf-8")
    assert roads.table_digest(roads.read_table(str(path))) != digest

    exe = tmp_path / "driver.exe"
    exe.write_bytes(b"MZ\0\0" + f"{roads.DIGEST_MARK}{digest}".encode() + b"\0rest")
    assert roads.digest_in_exe(str(exe)) == digest
    exe.write_bytes(b"MZ\0\0 no digest here")
    assert roads.digest_in_exe(str(exe)) is None
