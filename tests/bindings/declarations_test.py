"""The C# and Python bindings declare exactly the library's export table:
the same names, each with as many parameters as its row.

    python3 declarations_test.py REPOSITORY
"""

import importlib.util
import re
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."


def read(path):
    with open(f"{ROOT}/{path}", encoding="utf-8") as file:
        return file.read()


def table_exports():
    text = read("include/tamberlane_exports.h")
    text = re.sub(r"\\\n", " ", text)
    rows = re.findall(r"X\((\d+), [^,]+, (\w+), \(([^)]*)\)\)", text)
    assert rows, "no rows in the export table"
    return {name: 0 if parameters.strip() == "void" else parameters.count(",") + 1
            for _, name, parameters in rows}


def python_exports():
    found = importlib.util.spec_from_file_location("tamberlane",
                                                   f"{ROOT}/bindings/python/tamberlane.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return {name: len(arguments) for name, (_, arguments) in module.SIGNATURES.items()}


def csharp_exports():
    text = read("bindings/csharp/Tamberlane.cs")
    found = {}
    # An import under another C# name says the export's in its EntryPoint.
    for entry, name, parameters in re.findall(
            r"(?:EntryPoint = \"(\w+)\"\)\]\s*(?:\[return: [^\]]*\]\s*)?)?"
            r"(?:public |private )?static extern [\w.\[\]]+ (\w+)\(([^)]*)\);", text):
        found[entry or name] = 0 if not parameters.strip() else parameters.count(",") + 1
    return found


class BindingsDeclareTheTable(unittest.TestCase):
    def test_python(self):
        self.assertEqual(python_exports(), table_exports())

    def test_csharp(self):
        self.assertEqual(csharp_exports(), table_exports())


if __name__ == "__main__":
    unittest.main()
