#!/usr/bin/env python3
"""Runs every console example of the README and the man page, and compares
what it prints with what the page shows.

    docs_test.py --binary PATH README.md docs/revptr.1 [-- WRAPPER ARGS...]

An example is a line that starts with "$ " in a ```console block (Markdown)
or between .EX and .EE (man page), with the lines that start with "> "
right after it, which continue it as a shell's second prompt does; the
lines after those, up to the next command or the block's end, are its
output, standard error included. The
commands of one page run in order, by sh, in one scratch folder, with
`revptr` on the PATH standing for the build under test (through the
wrapper, an emulator, when one is given). Each command must end with status
0: an example that shows a failure shows its status with `echo`.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile

MAN_ESCAPES = [("\\-", "-"), ("\\e", "\\"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\~", " "), ("\\&", "")]


def markdown_blocks(text):
    return re.findall(r"^```console\n(.*?)^```", text, re.S | re.M)


def man_blocks(text):
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE", text, re.S | re.M)
    result = []
    for block in blocks:
        for escape, plain in MAN_ESCAPES:
            block = block.replace(escape, plain)
        result.append(block)
    return result


def examples(block):
    """The (command, expected output) pairs of one block."""
    pairs = []
    for line in block.splitlines():
        if line.startswith("$ "):
            pairs.append([line[2:], ""])
        elif line.startswith("> ") and pairs and pairs[-1][1] == "":
            pairs[-1][0] += "\n" + line[2:]
        elif pairs:
            pairs[-1][1] += line + "\n"
        else:
            raise ValueError("output before any command: %r" % line)
    return pairs


def main():
    argv = sys.argv[1:]
    wrapper = []
    if "--" in argv:
        argv, wrapper = argv[:argv.index("--")], argv[argv.index("--") + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("pages", nargs="+")
    options = parser.parse_args(argv)

    failures = 0
    count = 0
    with tempfile.TemporaryDirectory() as bin_dir:
        revptr = os.path.join(bin_dir, "revptr")
        with open(revptr, "w") as script:
            command = " ".join(shlex.quote(word) for word in wrapper + [os.path.abspath(options.binary)])
            script.write('#!/bin/sh\nexec %s "$@"\n' % command)
        os.chmod(revptr, 0o755)
        environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], LC_ALL="C",
                           WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
        if wrapper:
            # An emulator may set itself up at its first start, and say so.
            subprocess.run([revptr], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        for page in options.pages:
            with open(page) as f:
                text = f.read()
            blocks = man_blocks(text) if page.endswith(".1") else markdown_blocks(text)
            if not blocks:
                print("%s: no console examples" % page)
                failures += 1
            with tempfile.TemporaryDirectory() as work:
                for block in blocks:
                    for command, expected in examples(block):
                        count += 1
                        done = subprocess.run(["sh", "-c", command], cwd=work, env=environment,
                                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                        if done.stdout != expected or done.returncode != 0:
                            failures += 1
                            print("%s: $ %s\n  status %d\n  printed:\n%s  the page shows:\n%s" % (
                                page, command, done.returncode, done.stdout, expected))
    print("%d examples, %d differ from their pages" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
