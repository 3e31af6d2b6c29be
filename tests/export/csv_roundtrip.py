#!/usr/bin/env python3
"""Exports a plan whose names hold commas, quotes, line breaks and right-to-left text with
kestrane-db and reads the CSV back with Python's csv module: every name comes back as stored."""

import csv
import os
import sqlite3
import subprocess
import sys
import tempfile

NAMES = {
    "c1": "Berg, Ann",
    "q1": 'Ann "Bee" Berg',
    "n1": "Ann\nBerg",
    "r1": "Ann\r\nBerg",
    "h1": "דנה לוי",
    "a1": "سارة, \"الأولى\"",
    "m1": "Zoë ‏Øre, ‎mixed",
}


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "kestrane.mdb")
        output = os.path.join(folder, "plan.csv")
        subprocess.run([tool, "create", database], check=True)
        with sqlite3.connect(database) as db:
            cursor = db.execute(
                "Insert into ScheduleTemplate (TempName, MonIn1, MonOut1) "
                "values ('Day', '09:00:00', '00:00:00')")
            template = cursor.lastrowid
            for userid, name in NAMES.items():
                db.execute("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                           "values (?, ?, ?, ?)", (userid, name, template, template))
        # An absent day of one of them: a row of its own, its hours in an Absent total.
        subprocess.run([tool, "absence", "add", "--employee", "c1", "--kind", "Sick", "--from",
                        "05-06-1996", "--to", "05-06-1996", database], check=True)
        subprocess.run([tool, "export", "--format", "csv", "--from", "05-05-1996", "--to",
                        "05-11-1996", database, output], check=True)
        with open(output, "rb") as raw:
            data = raw.read()
        assert not data.startswith(b"\xef\xbb\xbf"), "no byte order mark"
        assert data.endswith(b"\r\n"), "lines end with CRLF"
        with open(output, newline="", encoding="utf-8") as text:
            rows = list(csv.reader(text, strict=True))

    assert rows[0] == ["Userid", "Name", "Date", "Start", "End", "Hours"], rows[0]
    shifts = [row for row in rows[1:] if row[3] not in ("Total", "Absent", "Sick")]
    totals = [row for row in rows[1:] if row[3] == "Total"]
    absent = [row for row in rows[1:] if row[3] in ("Absent", "Sick")]
    assert len(shifts) == len(NAMES) - 1 and len(totals) == len(NAMES), rows
    for row in shifts:
        assert len(row) == 6, row
        assert row[1] == NAMES[row[0]], (row[1], NAMES[row[0]])
        assert row[2:] == ["1996-05-06", "09:00", "24:00", "15.00"], row
    for row in totals:
        assert row[1] == NAMES[row[0]], row
        worked = "0.00" if row[0] == "c1" else "15.00"
        assert row[2:] == ["1996-05-05", "Total", "", worked], row
    assert absent == [["c1", NAMES["c1"], "1996-05-06", "Sick", "", "15.00"],
                      ["c1", NAMES["c1"], "1996-05-05", "Absent", "Sick", "15.00"]], absent
    print("%d names read back as written" % len(NAMES))


if __name__ == "__main__":
    main()
