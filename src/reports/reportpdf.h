#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>

class QIODevice;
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

// Writes all of the bytes to the device; false when the device refused any of them.
bool WriteWhole(QIODevice& device, const QByteArray& bytes);

// Draws a report into the PDF file at path. The file is replaced through a QSaveFile, committed
// only when every byte was written, so a full disk leaves no half-written file behind; a
// cancelled job does not touch the file.
PdfOutcome PrintPdfFile(const QString& path, const QPageLayout& layout, int resolution,
                        const std::function<void(ReportTarget&)>& draw);
