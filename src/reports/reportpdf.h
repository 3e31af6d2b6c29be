#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>

class ReportTarget;

// What became of a report printed to a PDF file.
enum class PdfOutcome {
    Written,   // the whole document is in the file
    NoPage,    // the report drew nothing; no file was written or changed
    Cancelled, // the job was cancelled while it drew; no file was written or changed
    Failed     // nothing of it was kept: any file already there is as it was
};

// Draws a report on PDF pages of this layout and resolution, in memory; empty when it drew
// nothing or its job was cancelled. failed is set when the pages could not be drawn, cancelled
// (when given) when the drawing abandoned its document.
QByteArray DrawPdf(const QPageLayout& layout, int resolution,
                   const std::function<void(ReportTarget&)>& draw, bool* failed,
                   bool* cancelled = nullptr);

// Draws a report into the PDF file at path through WriteWholeFile: a full disk leaves no
// half-written file behind, and the database file (databaseFile, empty for none) is refused
// before anything is drawn; a cancelled job does not touch the file. error, when given, says
// why a job Failed.
PdfOutcome PrintPdfFile(const QString& path, const QString& databaseFile, const QPageLayout& layout,
                        int resolution, const std::function<void(ReportTarget&)>& draw,
                        QString* error = nullptr);
