#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Every file the program writes (exports, PDFs) goes through WriteWholeFile.

// True when path is the database file or one of the files the engine keeps beside it
// ("-journal", "-wal", "-shm"): the same path with symlinks resolved, or the same device and
// inode (a hard link). An empty databaseFile (a server database) protects nothing.
bool IsDatabaseFile(const QString& path, const QString& databaseFile);

// Writes all of the bytes to the device; false when the device refused any of them.
bool WriteWhole(QIODevice& device, const QByteArray& bytes);

// Writes bytes to path through an unbuffered QSaveFile, so that a byte the disk does not take
// is seen at once rather than lost in a final flush, and commits only when every byte went in.
// Until then the file that was at path stays as it was, and a failed write leaves no temporary
// file. An output that IsDatabaseFile refuses is not touched. False with a message that names
// the file and the cause in error.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, const QString& databaseFile,
                    QString* error);
