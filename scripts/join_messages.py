#!/usr/bin/env python3
"""Joins the message table fragments into one message table file.

Comment lines ("*" first) and empty lines are dropped, so each message is two
consecutive lines. A fragment that leaves an odd number of lines would pair one
message's text with the next message's id, so it stops the build.
"""
import sys


def main(out_path, fragments):
    # The reader pairs every non-empty line, so the comment lines come in
    # pairs too.
    out = ["* Qorvin VED message table, joined from data/messages at build time:",
           "* two lines a message, the id with its short text, then the long text.", ""]
    for path in sorted(fragments):
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        kept = [l for l in lines if l.strip() and not l.strip().startswith("*")]
        if len(kept) % 2:
            sys.exit(f"{path}: an odd number of message lines ({len(kept)}); every message has two")
        out.extend(kept)
    data = ("\n".join(out) + "\n").encode("latin-1")
    try:
        with open(out_path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(out_path + ".new", "wb") as f:
        f.write(data)
    import os
    os.replace(out_path + ".new", out_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
