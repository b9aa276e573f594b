#!/usr/bin/env python3
"""Runs every console example of the README, the guides and the man pages,
and compares what it prints with what the page shows.

    docs_test.py --binary PATH --revzone PATH --revfile PATH --revaddr PATH [--revrecords PATH]
                 README.md docs/*.md docs/*.1 [-- WRAPPER ARGS...]

An example is a line that starts with "$ " in a ```console block (Markdown)
or between .EX and .EE (man page), with the lines that start with "> "
right after it, which continue it as a shell's second prompt does; the
lines after those, up to the next command or the block's end, are its
output, standard error included. The
commands of one page run in order, by sh, in one scratch folder, with
`revptr`, `revzone`, `revfile`, `revaddr` and `revrecords` on the PATH standing for the build under test
(through the wrapper, an emulator, when one is given). Each command must end
with status 0: an example that shows a failure shows its status with `echo`.
A block that calls a command not given (revrecords, which Windows lacks) is
left out, and then the page's zone files are not loaded.

Every zone file that a page's examples make (a file named *.zone) must then
load with dnspython, as a name server would load it: its $ORIGIN as the
origin, with an SOA and NS records there. Each PTR record's owner name must
read back, by the test's own plain decoding, as the address of a line
"ADDRESS HOST" of one of the page's hosts*.txt files, and point at its HOST;
and every such line whose address lies in the zone (by the zone's own
name, a classless label such as 64/26 included) must have its record there,
but for one in a zone delegated from it (by an NS record below its origin).
A zone file's $INCLUDE names a file relative to the scratch folder.
Lines of those files that are not an address and a host are no hosts.
Without dnspython that check is skipped, and says so.

The ```pycon blocks of a page (docs/python.md) are Python sessions: with
--python, they run in order as one doctest, in that interpreter, with
--python-path as its PYTHONPATH and the scratch folder as its folder. A
block that imports a module the interpreter lacks (pandas, dask) is left
out, and every block after it, which may use what it made; without
--python, every such block is left out. Each says so.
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


def pycon_blocks(text):
    return re.findall(r"^```pycon\n(.*?)^```", text, re.S | re.M)


# Runs a doctest read from standard input; prints its examples' count.
DOCTEST = """
import doctest, sys
test = doctest.DocTestParser().get_doctest(sys.stdin.read(), {}, sys.argv[1], sys.argv[1], 0)
runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
runner.run(test)
print("examples:", len(test.examples))
sys.exit(1 if runner.failures else 0)
"""


def run_python_blocks(page, blocks, options, work):
    """The page's Python sessions as one doctest: (examples, failures)."""
    if not options.python:
        print("%s: %d Python blocks skipped, no Python module built" % (page, len(blocks)))
        return 0, 0
    # Whatever a session keeps in the temporary folder (Dask's workers) goes with the scratch one.
    environment = dict(os.environ, PYTHONPATH=options.python_path, PYTHONDONTWRITEBYTECODE="1", TMPDIR=work)
    kept = []
    for number, block in enumerate(blocks):
        needs = sorted(set(re.findall(r"^>>> (?:import|from) (\w+)", block, re.M)))
        missing = [module for module in needs
                   if subprocess.run([options.python, "-c", "import " + module], env=environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0]
        if missing:
            print("%s: %d Python blocks skipped, from one that imports %s, not installed" % (
                page, len(blocks) - number, " and ".join(missing)))
            break
        kept.append(block)
    done = subprocess.run([options.python, "-c", DOCTEST, page], input="\n".join(kept), cwd=work,
                          env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    counted = re.search(r"^examples: (\d+)$", done.stdout, re.M)
    if done.returncode != 0 or counted is None:
        print("%s: the Python examples differ from the page:\n%s" % (page, done.stdout))
        return (int(counted.group(1)) if counted else 0), 1
    return int(counted.group(1)), 0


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


def address_bytes(text):
    """The 16 or 4 bytes of an address in the text forms the pages use."""
    if ":" not in text:
        return bytes(int(part) for part in text.split("."))
    head, _, tail = text.partition("::") if "::" in text else (text, "", "")
    groups = []
    for side in (head, tail):
        words = []
        for piece in filter(None, side.split(":")):
            if "." in piece:
                quad = address_bytes(piece)
                words += [quad[0] << 8 | quad[1], quad[2] << 8 | quad[3]]
            else:
                words.append(int(piece, 16))
        groups.append(words)
    words = groups[0] + [0] * (8 - len(groups[0]) - len(groups[1])) + groups[1]
    return b"".join(bytes([word >> 8, word & 255]) for word in words)


def owner_bytes(owner):
    """The address that a PTR owner name stands for, from its labels; a
    classless delegation's label (64/26) is not part of the address."""
    labels = [label for label in owner.lower().rstrip(".").split(".") if "/" not in label]
    if labels[-2:] == ["ip6", "arpa"]:
        digits = "".join(reversed(labels[:-2]))
        return bytes.fromhex(digits) if len(digits) == 32 else None
    if labels[-2:] == ["in-addr", "arpa"] and len(labels) == 6:
        return bytes(int(label) for label in reversed(labels[:-2]))
    return None


def zone_bits(origin):
    """The family and the prefix bits, as a string of 0 and 1, that a zone
    name stands for; a classless label (64/26) narrows its parent's."""
    labels = origin.lower().rstrip(".").split(".")
    classless = [label for label in labels if "/" in label]
    labels = [label for label in labels if "/" not in label]
    if labels[-2:] == ["ip6", "arpa"]:
        return 6, "".join("{:04b}".format(int(label, 16)) for label in reversed(labels[:-2]))
    bits = "".join("{:08b}".format(int(label)) for label in reversed(labels[:-2]))
    if classless:
        first, length = (int(part) for part in classless[0].split("/"))
        bits = (bits + "{:08b}".format(first))[:length]
    return 4, bits


def address_bits(address):
    return "".join("{:08b}".format(byte) for byte in address)


def read_hosts(path):
    """The ADDRESS HOST lines of a hosts file, by address."""
    hosts = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) != 2:
                continue
            try:
                hosts[address_bytes(words[0])] = words[1].lower()
            except ValueError:
                continue
    return hosts


def check_zone_files(page, work, required):
    """The number of zone files that fail to load or to map back; without
    dnspython, 1 where loading them is required, else 0."""
    zones = sorted(name for name in os.listdir(work) if name.endswith(".zone"))
    if not zones:
        return 0
    try:
        import dns.rdatatype
        import dns.zone
    except ImportError:
        if required:
            print("%s: zone files not loaded, and they must be: %s has no dnspython" % (page, sys.executable))
            return 1
        print("%s: zone files not loaded: skipped, python3-dnspython is not installed" % page)
        return 0
    files = [read_hosts(os.path.join(work, name)) for name in sorted(os.listdir(work))
             if name.startswith("hosts") and name.endswith(".txt")]
    hosts = {address: host for file in files for address, host in file.items()}
    failures = 0
    for name in zones:
        path = os.path.join(work, name)
        with open(path) as f:
            origin = next(line.split()[1] for line in f if line.startswith("$ORIGIN"))
        here = os.getcwd()
        try:
            os.chdir(work)  # where the $INCLUDEd files' names start
            zone = dns.zone.from_file(path, origin=origin, relativize=False, check_origin=True)
        except Exception as error:  # any refusal by the parser fails the page
            print("%s: %s does not load: %s" % (page, name, error))
            failures += 1
            continue
        finally:
            os.chdir(here)
        records = set()
        for owner, _, rdata in zone.iterate_rdatas(dns.rdatatype.PTR):
            address = owner_bytes(owner.to_text())
            records.add(address)
            if address is None or hosts.get(address) != rdata.target.to_text().lower():
                print("%s: %s: %s PTR %s is no address and host of the page's" % (page, name, owner, rdata.target))
                failures += 1
        family, bits = zone_bits(origin)
        delegated = [zone_bits(owner.to_text())[1] for owner, _, _ in zone.iterate_rdatas(dns.rdatatype.NS)
                     if owner.to_text().lower() != origin.lower()]
        # The hosts files this zone was made from are those with a record in
        # it; every address of theirs inside the zone, but in a delegated
        # one, must have one.
        missing = [address for file in files if records.intersection(file) for address in file
                   if len(address) == (16 if family == 6 else 4) and address_bits(address).startswith(bits)
                   and not any(address_bits(address).startswith(inner) for inner in delegated)
                   and address not in records]
        if missing:
            print("%s: %s lacks the records of %d hosts inside it" % (page, name, len(missing)))
            failures += 1
        print("%s: %s loads, %d PTR records map back" % (page, name, len(records)))
    return failures


def main():
    argv = sys.argv[1:]
    wrapper = []
    if "--" in argv:
        argv, wrapper = argv[:argv.index("--")], argv[argv.index("--") + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--revzone", required=True)
    parser.add_argument("--revfile", required=True)
    parser.add_argument("--revaddr", required=True)
    parser.add_argument("--revrecords")
    parser.add_argument("--require-zone-loading", action="store_true",
                        help="fail, not skip, where dnspython is missing")
    parser.add_argument("--python", help="the interpreter for the pages' Python sessions")
    parser.add_argument("--python-path", default="", help="its PYTHONPATH, where the module is")
    parser.add_argument("pages", nargs="+")
    options = parser.parse_args(argv)

    failures = 0
    count = 0
    with tempfile.TemporaryDirectory() as bin_dir:
        missing = []
        for name, binary in (("revptr", options.binary), ("revzone", options.revzone), ("revfile", options.revfile),
                             ("revaddr", options.revaddr), ("revrecords", options.revrecords)):
            if binary is None:
                missing.append(name)
                continue
            with open(os.path.join(bin_dir, name), "w") as script:
                command = " ".join(shlex.quote(word) for word in wrapper + [os.path.abspath(binary)])
                script.write('#!/bin/sh\nexec %s "$@"\n' % command)
            os.chmod(os.path.join(bin_dir, name), 0o755)
        revptr = os.path.join(bin_dir, "revptr")
        environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], LC_ALL="C",
                           WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
        if wrapper:
            # An emulator may set itself up at its first start, and say so.
            subprocess.run([revptr], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        for page in options.pages:
            with open(page) as f:
                text = f.read()
            blocks = man_blocks(text) if page.endswith(".1") else markdown_blocks(text)
            if not blocks and not page.endswith(".md") or not blocks and os.path.basename(page) == "README.md":
                print("%s: no console examples" % page)
                failures += 1
            with tempfile.TemporaryDirectory() as work:
                # A block that calls a command not built here (revrecords on
                # Windows) is left out, and so are the page's zone files,
                # which may take in what it wrote.
                runnable = [block for block in blocks
                            if not any(re.search(r"\b%s\b" % name, block) for name in missing)]
                if len(runnable) != len(blocks):
                    print("%s: %d blocks skipped, they call %s, not built here" % (
                        page, len(blocks) - len(runnable), " or ".join(missing)))
                for block in runnable:
                    for command, expected in examples(block):
                        count += 1
                        done = subprocess.run(["sh", "-c", command], cwd=work, env=environment,
                                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                        if done.stdout != expected or done.returncode != 0:
                            failures += 1
                            print("%s: $ %s\n  status %d\n  printed:\n%s  the page shows:\n%s" % (
                                page, command, done.returncode, done.stdout, expected))
                sessions = pycon_blocks(text) if page.endswith(".md") else []
                if sessions:
                    examples_run, failed = run_python_blocks(page, sessions, options, work)
                    count += examples_run
                    failures += failed
                if len(runnable) == len(blocks):
                    failures += check_zone_files(page, work, options.require_zone_loading)
    print("%d examples, %d differ from their pages" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
