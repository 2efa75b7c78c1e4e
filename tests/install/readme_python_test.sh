#!/usr/bin/env bash
# The README's notebook example, run as a notebook runs it: each python block of the Python
# section a cell of a notebook that jupyter nbconvert executes on an IPython kernel, in a copy
# of the folders it uses, with the build's module. What it prints is what its comments say,
# the cell that ends with the map shows the map's picture, the files it saves are mapgen's, and
# the executed notebook converts to HTML.
#   readme_python_test.sh SOURCE_DIR BUILD_DIR PYTHON
set -euo pipefail
source_dir=$1
build=$2
python=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
clone=$scratch/clone
mkdir -p "$clone"
cp -r "$source_dir/examples" "$clone/"
# The notebook of the Python section's blocks, one cell each.
"$python" - "$source_dir/README.md" "$clone/example.ipynb" <<'PYTHON' || fail "no notebook"
import json, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
section = text.split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
blocks = re.findall(r"^```python\n(.*?)^```$", section, flags=re.S | re.M)
assert len(blocks) > 1, "the Python section has no cells"
cells = [{"cell_type": "code", "metadata": {}, "execution_count": None, "outputs": [],
          "source": block} for block in blocks]
notebook = {"cells": cells, "metadata": {"kernelspec": {"name": "python3",
            "display_name": "Python 3", "language": "python"}}, "nbformat": 4,
            "nbformat_minor": 5}
json.dump(notebook, open(sys.argv[2], "w"))
PYTHON
export PYTHONPATH=$build/python
export MPLCONFIGDIR=$scratch/matplotlib JUPYTER_CONFIG_DIR=$scratch/jupyter
export JUPYTER_DATA_DIR=$scratch/jupyter-data IPYTHONDIR=$scratch/ipython
(cd "$clone" && jupyter nbconvert --to notebook --execute --output executed.ipynb \
  --ExecutePreprocessor.timeout=300 example.ipynb >"$scratch/log" 2>&1) ||
  fail "the notebook of README.md failed: $(tail -n 30 "$scratch/log")"
"$python" - "$clone/executed.ipynb" <<'PYTHON' || fail "the notebook's outputs"
import json, re, sys
notebook = json.load(open(sys.argv[1]))
for number, cell in enumerate(notebook["cells"], 1):
    printed = "".join("".join(o["text"]) for o in cell["outputs"]
                      if o["output_type"] == "stream" and o["name"] == "stdout")
    expected = [m.group(1) for m in re.finditer(r"^print\(.*\)  +# (.*)$", "".join(cell["source"]),
                                               flags=re.M)]
    lines = printed.splitlines()
    assert lines[:len(expected)] == expected, (number, lines, expected)
    assert all(o["output_type"] != "error" for o in cell["outputs"]), number
    shown = [o["data"] for o in cell["outputs"] if o["output_type"] == "execute_result"]
    last = "".join(cell["source"]).rstrip().splitlines()[-1]
    if last in ("m", "big"):
        # The map's report in a frame, and its picture as an SVG element that an HTML page can
        # hold (for the map that the screen holds).
        html = "".join(shown[0]["text/html"])
        assert html.startswith("<iframe") and 'title="map report"' in html, html[:80]
        svg = "".join(shown[0]["image/svg+xml"])
        assert svg.startswith("<svg") and "<title>MAPVIEW</title>" in svg, svg[:80]
        assert last == "big" or "horse" in svg
    if "plt.show()" in "".join(cell["source"]):
        assert any("image/png" in o.get("data", {}) for o in cell["outputs"]), number
PYTHON
(cd "$clone" && jupyter nbconvert --to html executed.ipynb >"$scratch/log" 2>&1) ||
  fail "the executed notebook does not convert to HTML: $(tail -n 20 "$scratch/log")"
[ "$(grep -c 'title="map report"' "$clone/executed.html")" -eq 2 ] ||
  fail "the HTML page lacks the maps' reports"
(cd "$clone" && MAPGEN_SEED=1 "$build/mapgen/mapgen" -q -i examples/animals.vec \
  -o "$scratch/program" >/dev/null 2>&1) || [ $? -eq 2 ] || fail "mapgen failed"
for extension in log map dif ps spn top; do
  cmp -s "$clone/out/animals.$extension" "$scratch/program.$extension" ||
    fail "out/animals.$extension of the example is not mapgen's"
done
echo "The README's notebook example works as a notebook runs it"
