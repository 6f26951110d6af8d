"""Checks the guide's links: every relative link of README.md, CONTRIBUTING.md
and the pages in docs/ names a file of the repository, and every #anchor a
heading of its page (GitHub's anchors: lowercase, spaces to hyphens,
punctuation dropped). With --shipped, every page under an unpacked release
archive or install, as it ships them.

    python3 links_test.py REPOSITORY
    python3 links_test.py --shipped FOLDER
"""

import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.M | re.S)


def anchors_of(path):
    with open(path, encoding="utf-8") as f:
        text = FENCE.sub("", f.read())
    found = set()
    for heading in re.findall(r"^#+ (.*)$", text, re.M):
        anchor = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        found.add(anchor)
    return found


def shipped_pages(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names if name.endswith(".md"))


def main():
    shipped = sys.argv[1] == "--shipped"
    root = sys.argv[-1]
    pages = shipped_pages(root) if shipped else ["README.md", "CONTRIBUTING.md"] + [
        os.path.join("docs", name) for name in sorted(os.listdir(os.path.join(root, "docs")))
        if name.endswith(".md")]
    problems = []
    for page in pages:
        path = os.path.join(root, page)
        with open(path, encoding="utf-8") as f:
            text = FENCE.sub("", f.read())
        for target in LINK.findall(text):
            if target.startswith(("http://", "https://", "mailto:")):
                continue
            file, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
            if not os.path.exists(linked):
                problems.append(f"{page}: {target}: no such file")
            elif anchor and linked.endswith(".md") and anchor not in anchors_of(linked):
                problems.append(f"{page}: {target}: no such heading")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(pages)} pages, every link holds")


if __name__ == "__main__":
    main()
