#!/usr/bin/python3
"""Prints a workbook's first sheet as JSON for the report tests: cells, merges, widths, direction, properties,
and its print setup as the sheet's XML holds it (pageSetup, fitToPage, the Print_Titles defined name)."""
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]


def rgb(color):
    value = getattr(color, "rgb", None) if color is not None else None
    return value if isinstance(value, str) else None


cells = {}
for row in sheet.iter_rows():
    for cell in row:
        fill = rgb(cell.fill.fgColor) if cell.fill and cell.fill.fill_type == "solid" else None
        if cell.value is None and fill is None:
            continue
        cells[cell.coordinate] = {
            "value": cell.value,
            "type": cell.data_type,
            "format": cell.number_format,
            "fill": fill,
            "font": rgb(cell.font.color) if cell.font else None,
            "bold": bool(cell.font.b),
            "fontName": cell.font.name,
        }
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
with zipfile.ZipFile(sys.argv[1]) as package:
    sheet_xml = ElementTree.fromstring(package.read("xl/worksheets/sheet1.xml"))
    book_xml = ElementTree.fromstring(package.read("xl/workbook.xml"))
page_setup = sheet_xml.find(MAIN + "pageSetup")
fit = sheet_xml.find(MAIN + "sheetPr/" + MAIN + "pageSetUpPr")
titles = [n.text for n in book_xml.iter(MAIN + "definedName") if n.get("name") == "_xlnm.Print_Titles"]
printing = {
    "pageSetup": dict(page_setup.attrib) if page_setup is not None else {},
    "fitToPage": fit.get("fitToPage") if fit is not None else None,
    "printTitles": titles,
}

print(json.dumps({
    "title": sheet.title,
    "rtl": bool(sheet.sheet_view.rightToLeft),
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "widths": {k: v.width for k, v in sheet.column_dimensions.items()},
    "cells": cells,
    "subject": book.properties.subject,
    "docTitle": book.properties.title,
    "print": printing,
}, ensure_ascii=False))
