"""The asset formatter: the layout it writes, a second run changing nothing, and files it must not touch."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "format_assets.py"
sys.path.insert(0, str(TOOL.parent))
import format_assets  # noqa: E402


class FormatAssets(unittest.TestCase):
    def test_nodes_spread_short_values_stay_and_long_entries_wrap(self):
        long_entry = {"type": "Text", "text": "设置", "fontSize": 56, "color": "$cream", "align": "center",
                      "valign": "middle", "wrap": False, "overflow": "ellipsis", "lineSpacing": 1.15}
        doc = {"name": "P", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5]}, long_entry],
               "children": [{"name": "A", "components": [{"type": "Image"}]}]}
        out = format_assets.formatted(json.dumps(doc, ensure_ascii=False))
        self.assertEqual(out, """{
  "name": "P",
  "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5]},
    {"type": "Text", "text": "设置", "fontSize": 56, "color": "$cream", "align": "center", "valign": "middle",
     "wrap": false, "overflow": "ellipsis", "lineSpacing": 1.15}
  ],
  "children": [
    {"name": "A", "components": [{"type": "Image"}]}
  ]
}
""")
        self.assertEqual(format_assets.formatted(out), out)

    def test_check_lists_unformatted_files_and_leaves_broken_ones_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            loose = pathlib.Path(folder, "loose.json")
            loose.write_text('{"a":[1,2]}', encoding="utf-8")
            twice = pathlib.Path(folder, "twice.json")
            twice.write_text('{"a": 1, "a": 2}', encoding="utf-8")
            check = subprocess.run([sys.executable, str(TOOL), "--check", folder], capture_output=True, text=True)
            self.assertEqual(check.returncode, 1)
            self.assertIn("loose.json: not formatted", check.stderr)
            self.assertIn('twice.json: the key "a" appears twice', check.stderr)
            self.assertEqual(loose.read_text(encoding="utf-8"), '{"a":[1,2]}')
            subprocess.run([sys.executable, str(TOOL), folder], capture_output=True)
            self.assertEqual(loose.read_text(encoding="utf-8"), '{\n  "a": [1, 2]\n}\n')
            self.assertEqual(twice.read_text(encoding="utf-8"), '{"a": 1, "a": 2}')


if __name__ == "__main__":
    unittest.main()
