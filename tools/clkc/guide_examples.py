#!/usr/bin/env python3
"""Compiles the examples of a help document with the design compiler.

Every <pre class="example" data-file="NAME.clock"> of the document is a whole
design source. Each is written to OUT_DIR/NAME.clock exactly as a reader
copies it from the page (the HTML escapes undone) and compiled with
horalux-clkc into OUT_DIR/NAME.clk. A document without examples, a name given
twice or an example that does not compile fails, naming the example.

usage: guide_examples.py CLKC DOCUMENT OUT_DIR
"""

import html
import pathlib
import re
import subprocess
import sys

EXAMPLE = re.compile(
    r'<pre class="example"[^>]*\bdata-file="([^"]+)"[^>]*>\s*<code>(.*?)</code>\s*</pre>',
    re.DOTALL)


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    clkc, document, out_dir = argv[1], pathlib.Path(argv[2]), pathlib.Path(argv[3])
    examples = EXAMPLE.findall(document.read_text(encoding="utf-8"))
    if not examples:
        print(f"{document}: no examples found", file=sys.stderr)
        return 1
    out_dir.mkdir(parents=True, exist_ok=True)
    seen = set()
    failed = 0
    for name, code in examples:
        if "/" in name or not name.endswith(".clock") or name in seen:
            print(f"{document}: the example name {name!r} is not a new NAME.clock",
                  file=sys.stderr)
            failed += 1
            continue
        seen.add(name)
        source = out_dir / name
        source.write_text(html.unescape(code) + "\n", encoding="utf-8")
        design = source.with_suffix(".clk")
        run = subprocess.run([clkc, str(source), "-o", str(design)],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            print(f"{document}: the example {name} does not compile cleanly:\n{run.stderr}",
                  file=sys.stderr)
            failed += 1
        else:
            print(design)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
