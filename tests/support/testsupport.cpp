#include "testsupport.h"

#include "data/database.h"

#include <QDir>
#include <QTest>

QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName) {
    const QString path = QDir(dir.path()).filePath(fileName);
    QString error;
    if (!CreateDatabaseFile(path, &error, "fixture-create"))
        qFatal("cannot create fixture database: %s", qPrintable(error));
    return path;
}

QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=1000");
    if (!db.open())
        qFatal("cannot open fixture connection");
    return db;
}

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

void AddFixtureEmployee(QSqlDatabase& db, const QString& id, const QString& name, qint64 week1,
                        qint64 week2) {
    QSqlQuery query(db);
    query.prepare(
        "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2, "
        "UseFingerprint, Password, LunchDuration, LunchPunchOut, TemplateId, Street, "
        "State, Zip, Phone1, Phone2) values (?, ?, ?, ?, 0, '', 0, 0, 0, '', '', '', '', '')");
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(week1);
    query.addBindValue(week2);
    if (!query.exec())
        qFatal("cannot add fixture employee: %s", qPrintable(query.lastError().text()));
}

std::shared_ptr<SeenDialog> AnswerNextDialog(const QString& buttonObjectName) {
    auto seen = std::make_shared<SeenDialog>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The watch ends with the test that holds the result, so that a dialog which never came
    // is not answered in a later test.
    const std::weak_ptr<SeenDialog> watch = seen;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const std::shared_ptr<SeenDialog> seen = watch.lock();
        if (!seen) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen->seen = true;
        seen->title = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>("lblMessage"))
            seen->message = label->text();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                seen->visibleButtons << button->objectName();
        if (buttonObjectName.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Space);
        } else if (auto* button = dialog->findChild<QAbstractButton*>(buttonObjectName)) {
            button->click();
        } else {
            qWarning("AnswerNextDialog: no button %s", qPrintable(buttonObjectName));
            dialog->close();
        }
    });
    timer->start();
    return seen;
}
