/*
 * Draws a report into a PDF held in memory and touches the disk only once the drawing has
 * succeeded. DrawPdf() runs the caller's drawing function on a page target and ends the document
 * itself; PrintPdfFile() turns its results into one outcome and writes the bytes.
 */
#include "reports/reportpdf.h"

#include "reports/painttarget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

QByteArray DrawPdf(const QPageLayout& layout, int resolution,
                   const std::function<void(ReportTarget&)>& draw, bool* failed, bool* cancelled) {
    if (cancelled)
        *cancelled = false;
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        // The scope destroys the target and then the writer before the finished bytes are handed
        // out, so nothing can still write to the buffer.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(resolution);
        writer.setCreator(QCoreApplication::applicationName());
        PageTarget target(writer);
        draw(target);
        target.EndDocument();
        *failed = target.Failed();
        if (target.Aborted()) {
            if (cancelled)
                *cancelled = true;
            return QByteArray();
        }
        // failed is already set here, so an empty result does not by itself tell why.
        if (!target.Painted())
            return QByteArray();
    }
    return *failed ? QByteArray() : document;
}

// A device may take fewer bytes than offered, so the rest is offered again: of 10000 bytes with
// 4096 taken, the next call starts at 4096 with 5904 left. A step of 0 counts as a refusal, since
// it would loop forever.
bool WriteWhole(QIODevice& device, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = device.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

PdfOutcome PrintPdfFile(const QString& path, const QPageLayout& layout, int resolution,
                        const std::function<void(ReportTarget&)>& draw) {
    bool failed = false;
    bool cancelled = false;
    const QByteArray document = DrawPdf(layout, resolution, draw, &failed, &cancelled);
    // A cancelled or failed job also comes back empty, so both are asked about before isEmpty(),
    // which would report them as NoPage.
    if (cancelled)
        return PdfOutcome::Cancelled;
    if (failed)
        return PdfOutcome::Failed;
    if (document.isEmpty())
        return PdfOutcome::NoPage;
    QSaveFile file(path);
    // Unbuffered, so that a write the disk takes only in part is seen: buffered, the short write
    // of the final flush goes unnoticed and commit() keeps a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteWhole(file, document) ||
        !file.commit())
        return PdfOutcome::Failed;
    return PdfOutcome::Written;
}
