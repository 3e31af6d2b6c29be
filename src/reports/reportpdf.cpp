#include "reports/reportpdf.h"

#include "core/wholefile.h"
#include "reports/painttarget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>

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

PdfOutcome PrintPdfFile(const QString& path, const QString& databaseFile, const QPageLayout& layout,
                        int resolution, const std::function<void(ReportTarget&)>& draw,
                        QString* error) {
    if (IsDatabaseFile(path, databaseFile)) {
        // Refused by the writer; asked first so that no page is drawn for nothing.
        WriteWholeFile(path, QByteArray(), databaseFile, error);
        return PdfOutcome::Failed;
    }
    bool failed = false;
    bool cancelled = false;
    const QByteArray document = DrawPdf(layout, resolution, draw, &failed, &cancelled);
    if (cancelled)
        return PdfOutcome::Cancelled;
    if (failed)
        return PdfOutcome::Failed;
    if (document.isEmpty())
        return PdfOutcome::NoPage;
    return WriteWholeFile(path, document, databaseFile, error) ? PdfOutcome::Written
                                                               : PdfOutcome::Failed;
}
