"""A road record as the player met it, for a person to read: each box's
caption and text decoded from code page 936 as the player's screen shows
them, with the answer given; the launcher's exit code; the text left on
the clipboard. A byte is escaped (\\xNN) only where it matters: where it
is no character of the code page, or a control character."""

CODE_PAGE = "cp936"
# The buttons the roads answer with, as the boxes name them.
BUTTONS = {1: "OK (确定)", 6: "Yes (是)", 7: "No (否)"}


def decoded(hex_bytes):
    """The bytes given in hex as text of the code page; every byte that is
    no character of it, or a control character other than a line end,
    escaped."""
    text = bytes.fromhex(hex_bytes).decode(CODE_PAGE, errors="backslashreplace")
    return "".join(c if c.isprintable() or c in "\r\n" else f"\\x{ord(c):02X}" for c in text)


def text_lines(hex_bytes):
    """A box's text as its lines: the boxes break lines with a lone
    carriage return, or with CR LF."""
    lines = decoded(hex_bytes).replace("\r\n", "\n").replace("\r", "\n").split("\n")
    while len(lines) > 1 and lines[-1] == "":
        lines.pop()
    return lines


def road_lines(record, indent="    "):
    """What the player met on the road, as lines to print: its name and
    words, each box, the exit code and the clipboard, then its outcome."""
    lines = [f"{record['road']}: {record['words']}"]
    for box in record.get("boxes", []):
        lines.append(f"{indent}{box['box']} box, caption \"{decoded(box['caption'])}\":")
        lines += [f"{indent * 2}{line}" for line in text_lines(box["text"])]
        answer = BUTTONS.get(box["button"], f"button {box['button']}")
        lines.append(f"{indent}  answered {answer}" if box["button"] is not None
                     else f"{indent}  not answered")
    if "exit_code" in record:
        lines.append(f"{indent}exit code {record['exit_code']}")
    if "clipboard_text" in record:
        lines.append(f"{indent}clipboard: \"{decoded(record['clipboard_text'])}\"")
    lines.append(f"{indent}broke: {record['fault']}" if record.get("fault")
                 else f"{indent}every check kept")
    return lines
