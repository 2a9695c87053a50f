"""Writes the delimited files that other programs made, for the reader's tests.

Run from this folder with Debian's Python, pandas and LibreOffice
(apt-get install python3-pandas libreoffice-calc-nogui):

    /usr/bin/python3 make_program_fixtures.py

pandas_comma_point.csv       pandas DataFrame.to_csv(index=False): ',' and the decimal point
pandas_semicolon_comma.csv   the same with sep=';', decimal=','
libreoffice_comma_point.csv  soffice --headless --convert-to csv of libreoffice_sheet.fods
                             (English sheet: ',' and the point, the filter's defaults)
libreoffice_semicolon_comma.csv
                             the same sheet marked Russian, exported by a LibreOffice
                             whose locale is ru-RU with the filter options 59,34,76
                             (';', '"', UTF-8): the decimal comma

The test holds the cells it expects from these files; neither program is
needed to run it. Made with pandas 1.5.3 and LibreOffice 7.4.7.2.
"""
import math
import os
import shutil
import subprocess
import tempfile

import pandas as pd

HERE = os.path.dirname(os.path.abspath(__file__))


def write_pandas():
    frame = pd.DataFrame({
        "Time, s": [0.0, 0.5, 1.0, 1.5],
        "U, V": [1.25, -0.003, 2.5e-05, 12345.678],
        "Count": [1, 2, 3, 4],
        "Note": ["plain", 'has "quotes"', "semi;colon", "comma, inside"],
        "Gaps": [math.nan, 1.5, math.nan, 2.0],
        "Имя": ["один", "два", "три", "четыре"],
    })
    frame.to_csv(os.path.join(HERE, "pandas_comma_point.csv"), index=False)
    frame.to_csv(os.path.join(HERE, "pandas_semicolon_comma.csv"), index=False, sep=";", decimal=",")


SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:styles>
  <style:default-style style:family="table-cell">
   <style:text-properties fo:language="{language}" fo:country="{country}"/>
  </style:default-style>
 </office:styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Run">
{rows}
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
"""

# Each row: texts are str, numbers float or int, None an empty cell.
ROWS = [
    ["Time", "U", "Note"],
    ["s", "V", None],
    [0, 1.25, "plain"],
    [0.5, -0.003, 'has "quotes"'],
    [1, 0.000025, "a, b; c"],
    [1.5, None, "two\nlines"],
]


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, str):
        paragraphs = "".join(f"<text:p>{line}</text:p>" for line in value.split("\n"))
        return f'<table:table-cell office:value-type="string">{paragraphs}</table:table-cell>'
    return f'<table:table-cell office:value-type="float" office:value="{value!r}"/>'


def sheet(language, country):
    rows = "\n".join("    <table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>"
                     for row in ROWS)
    return SHEET.format(language=language, country=country, rows=rows)


# LibreOffice writes a number "as shown", in the locale of its settings.
PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
 <item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>{locale}</value></prop></item>
</oor:items>
"""


def export(source_name, target_name, filter_options):
    russian = "semicolon" in target_name
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "profile", "user"))
        with open(os.path.join(work, "profile", "user", "registrymodifications.xcu"), "w", encoding="utf-8") as out:
            out.write(PROFILE.format(locale="ru-RU" if russian else "en-US"))
        source = os.path.join(work, source_name)
        with open(source, "w", encoding="utf-8") as out:
            out.write(sheet(*(("ru", "RU") if russian else ("en", "US"))))
        target = "csv" if filter_options is None else f"csv:Text - txt - csv (StarCalc):{filter_options}"
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", target, "--outdir", work, source], check=True)
        shutil.copy(os.path.join(work, os.path.splitext(source_name)[0] + ".csv"),
                    os.path.join(HERE, target_name))
        if filter_options is None:
            shutil.copy(source, os.path.join(HERE, "libreoffice_sheet.fods"))


write_pandas()
export("sheet.fods", "libreoffice_comma_point.csv", None)
export("sheet.fods", "libreoffice_semicolon_comma.csv", "59,34,76")
