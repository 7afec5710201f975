#!/usr/bin/python3
"""Prints a workbook's first sheet as JSON for the report tests: cells, merges, widths, direction, properties."""
import json
import sys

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
print(json.dumps({
    "title": sheet.title,
    "rtl": bool(sheet.sheet_view.rightToLeft),
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "widths": {k: v.width for k, v in sheet.column_dimensions.items()},
    "cells": cells,
    "subject": book.properties.subject,
    "docTitle": book.properties.title,
}, ensure_ascii=False))
