#!/usr/bin/env python3
"""Writes one language's dictionary for the board's pages: every finished
translation in the given Qt Linguist files, source text to translation, as
a JSON object. The first file that translates a text wins.

Usage: TsToJson.py OUTPUT.json FILE.ts [FILE.ts ...]"""
import json
import sys
import xml.etree.ElementTree as ET


def translations(path):
    for message in ET.parse(path).getroot().iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        if source is None or translation is None:
            continue
        if translation.get("type") in ("unfinished", "obsolete", "vanished"):
            continue
        if translation.text:
            yield source, translation.text


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    texts = {}
    for path in argv[2:]:
        for source, translation in translations(path):
            texts.setdefault(source, translation)
    with open(argv[1], "w", encoding="utf-8") as out:
        json.dump(texts, out, ensure_ascii=False, sort_keys=True, indent=0)
        out.write("\n")


if __name__ == "__main__":
    main(sys.argv)
