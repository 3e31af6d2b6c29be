#include "app/frmschedule.h"
#include "app/keyring.h"
#include "app/serverlogin.h"
#include "app/startup.h"
#include "data/database.h"
#include "data/server.h"
#include "dialogs/frmpassword.h"
#include "testserver.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A keyring in memory, or none at all, as on a desktop without one.
class FakeKeyring final : public PasswordKeyring {
public:
    explicit FakeKeyring(bool available = true) : available(available) {}

    Status read(const QString& key, QString* password) override {
        if (!available)
            return Status::Unavailable;
        if (!kept.contains(key))
            return Status::Missing;
        *password = kept.value(key);
        return Status::Found;
    }
    bool write(const QString& key, const QString& password) override {
        ++writes;
        if (available)
            kept.insert(key, password);
        return available;
    }
    void remove(const QString& key) override { kept.remove(key); }

    bool available;
    QHash<QString, QString> kept;
    int writes = 0;
};

// Types the password into the dialog, ticks or clears the offer to remember it and presses OK.
DialogAnswer Typed(const QString& password, bool remember = false) {
    return [=](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("txtPassword");
        auto* box = dialog->findChild<QCheckBox*>("chkRemember");
        QVERIFY(field && box);
        QTest::keyClicks(field, password);
        if (box->isEnabled() && box->isChecked() != remember)
            box->click();
        dialog->findChild<QPushButton*>("cmdOK")->click();
    };
}

QString ReasonShown(QDialog* dialog) {
    const auto* reason = dialog->findChild<QLabel*>("lblReason");
    return reason && reason->isVisible() ? reason->text() : QString();
}

} // namespace

// A login the server asks a password for, which no password file holds: the program asks the
// user, and the keyring remembers it when the user wishes.
class ServerPasswordTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginOutcomes_data();
    void loginOutcomes();
    void dialogAskedOpensTheWindow_data();
    void dialogAskedOpensTheWindow();
    void wrongPasswordAsksAgainWithTheServersText();
    void cancelEndsTheStartUp();
    void otherFailureEndsTheStartUp_data();
    void otherFailureEndsTheStartUp();
    void keyringRemembersTheAcceptedPassword();
    void refusedKeptPasswordAsksAgain();
    void desktopWithoutKeyringAsksEachTime();
    void desktopKeyringWithoutServiceIsUnavailable();

private:
    // Starts as the program does, with the keyring; the window when it opened.
    std::unique_ptr<frmSchedule> start(PasswordKeyring& keyring, int* exitCode);

    TestServer server;
    const QString name = QStringLiteral("plan");
    const QString password = QStringLiteral("Sesam Öffne\\dich");
    QString scramUrl, md5Url;
};

void ServerPasswordTest::initTestCase() {
    START_TEST_SERVER(server);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    QString error;
    QVERIFY2(CreateDatabaseFile(server.url(name), &error, "create"), qPrintable(error));
    QVERIFY2(server.addPasswordLogin("anna", password, "scram-sha-256", name),
             qPrintable(server.error()));
    QVERIFY2(server.addPasswordLogin("bert", password, "md5", name), qPrintable(server.error()));
    scramUrl = QString("postgresql://anna@127.0.0.1:%1/%2").arg(server.port()).arg(name);
    md5Url = QString("postgresql://bert@127.0.0.1:%1/%2").arg(server.port()).arg(name);
}

void ServerPasswordTest::init() {
    ForgetServerPasswords();
}

void ServerPasswordTest::cleanup() {
    ForgetServerPasswords();
}

std::unique_ptr<frmSchedule> ServerPasswordTest::start(PasswordKeyring& keyring, int* exitCode) {
    return OpenMainWindow(scramUrl, exitCode, false, &keyring);
}

void ServerPasswordTest::loginOutcomes_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("given");
    QTest::addColumn<ServerLogin>("outcome");
    QTest::addColumn<QString>("said");

    QTest::newRow("password file") << "kestrane" << name << "" << ServerLogin::Accepted << "";
    for (const QString login : {"anna", "bert"}) {
        const QByteArray tag = login.toUtf8();
        QTest::newRow(tag + " without password")
            << login << name << "" << ServerLogin::PasswordNeeded << "no password supplied";
        QTest::newRow(tag + " wrong password")
            << login << name << "wrong" << ServerLogin::PasswordNeeded
            << "password authentication failed for user \"" + login + "\"";
        QTest::newRow(tag + " right password")
            << login << name << password << ServerLogin::Accepted << "";
    }
    QTest::newRow("no such database")
        << "anna"
        << "nosuchplan" << password << ServerLogin::Failed << "does not exist";
}

// The data layer tells a password wanted apart from other failures, and keeps an accepted one
// for the connections that follow.
void ServerPasswordTest::loginOutcomes() {
    QFETCH(QString, login);
    QFETCH(QString, database);
    QFETCH(QString, given);
    QFETCH(ServerLogin, outcome);
    QFETCH(QString, said);
    const QString url =
        QString("postgresql://%1@127.0.0.1:%2/%3").arg(login).arg(server.port()).arg(database);
    QString message;
    QCOMPARE(TryServerLogin(url, given, &message), outcome);
    QVERIFY2(message.contains(said), qPrintable(message));
    if (!given.isEmpty())
        QVERIFY2(!message.contains(given), "the message shows the password");
    QString error;
    const bool opens = OpenScheduleDb(url, &error, "after");
    QSqlDatabase::removeDatabase("after");
    QCOMPARE(opens, outcome == ServerLogin::Accepted);
}

void ServerPasswordTest::dialogAskedOpensTheWindow_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("login");
    QTest::newRow("scram") << scramUrl << "anna";
    QTest::newRow("md5") << md5Url << "bert";
}

// The dialog names the login and the server, hides the password and names every control.
void ServerPasswordTest::dialogAskedOpensTheWindow() {
    QFETCH(QString, url);
    QFETCH(QString, login);
    FakeKeyring keyring;
    DialogAnswerer answerer{[&](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QString("frmPassword"));
        QCOMPARE(dialog->windowTitle(), QString("Password"));
        const auto* message = dialog->findChild<QLabel*>("lblMessage");
        QCOMPARE(message->text(),
                 QString("The server 127.0.0.1:%1 asks for the password of the login %2.")
                     .arg(server.port())
                     .arg(login));
        QCOMPARE(ReasonShown(dialog), QString());
        QCOMPARE(dialog->findChild<QLineEdit*>("txtPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(dialog->findChild<QLineEdit*>("txtPassword")->hasFocus());
        QVERIFY(dialog->findChild<QCheckBox*>("chkRemember")->isEnabled());
        QVERIFY(!dialog->findChild<QCheckBox*>("chkRemember")->isChecked());
        for (const QWidget* control : dialog->findChildren<QWidget*>()) {
            QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        Typed(password)(dialog);
    }};
    int exitCode = -1;
    const auto window = OpenMainWindow(url, &exitCode, false, &keyring);
    QVERIFY(answerer.allAnswered());
    QVERIFY(window);
    QVERIFY(window->ok());
    QCOMPARE(exitCode, 0);
    QVERIFY(keyring.kept.isEmpty());
}

void ServerPasswordTest::wrongPasswordAsksAgainWithTheServersText() {
    FakeKeyring keyring;
    QString reason;
    DialogAnswerer answerer{Typed("wrong"), [&](QDialog* dialog) {
                                reason = ReasonShown(dialog);
                                Typed(password)(dialog);
                            }};
    int exitCode = -1;
    const auto window = start(keyring, &exitCode);
    QVERIFY(answerer.allAnswered());
    QVERIFY2(reason.contains("password authentication failed for user \"anna\""),
             qPrintable(reason));
    QVERIFY(!reason.contains("wrong"));
    QVERIFY(window && window->ok());
}

// Cancel ends the start-up as a refused connection does: the message, then the exit code.
void ServerPasswordTest::cancelEndsTheStartUp() {
    FakeKeyring keyring;
    DialogAnswerer answerer{Typed("wrong"), "cmdCancel", ""};
    int exitCode = -1;
    const auto window = start(keyring, &exitCode);
    QVERIFY(answerer.allAnswered());
    QVERIFY(!window);
    QCOMPARE(exitCode, int(ExitRefused));
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(answerer.at(2).title, QString("Error"));
    QVERIFY2(answerer.at(2).message.startsWith("Cannot connect to the database " +
                                               ServerUrlShown(scramUrl) + ": "),
             qPrintable(answerer.at(2).message));
    QVERIFY2(answerer.at(2).message.contains("password authentication failed"),
             qPrintable(answerer.at(2).message));
    QVERIFY(keyring.kept.isEmpty());
}

void ServerPasswordTest::otherFailureEndsTheStartUp_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("asked");
    QTest::newRow("password file") << "kestrane" << false;
    QTest::newRow("password asked") << "anna" << true;
}

// A database the server does not have ends the start-up with the server's text, after the
// password when one is needed.
void ServerPasswordTest::otherFailureEndsTheStartUp() {
    QFETCH(QString, login);
    QFETCH(bool, asked);
    const QString url =
        QString("postgresql://%1@127.0.0.1:%2/nosuchplan").arg(login).arg(server.port());
    FakeKeyring keyring;
    DialogAnswerer answerer;
    if (asked)
        answerer.then(Typed(password));
    answerer.then("");
    int exitCode = -1;
    const auto window = OpenMainWindow(url, &exitCode, false, &keyring);
    QVERIFY(answerer.allAnswered());
    QVERIFY(!window);
    QCOMPARE(exitCode, int(ExitRefused));
    const SeenDialog& refusal = answerer.at(answerer.count() - 1);
    QCOMPARE(refusal.title, QString("Error"));
    QVERIFY2(refusal.message.startsWith("Cannot connect to the database " + url + ": "),
             qPrintable(refusal.message));
    QVERIFY2(refusal.message.contains("database \"nosuchplan\" does not exist"),
             qPrintable(refusal.message));
}

// Once remembered, the next start asks no more; the keyring holds it under the login and server.
void ServerPasswordTest::keyringRemembersTheAcceptedPassword() {
    FakeKeyring keyring;
    {
        DialogAnswerer answerer{Typed("wrong", true), Typed(password, true)};
        int exitCode = -1;
        QVERIFY(start(keyring, &exitCode));
        QVERIFY(answerer.allAnswered());
    }
    QCOMPARE(keyring.kept, (QHash<QString, QString>{
                               {QString("anna@127.0.0.1:%1").arg(server.port()), password}}));
    QCOMPARE(keyring.writes, 1);
    ForgetServerPasswords();
    DialogAnswerer none;
    int exitCode = -1;
    const auto window = start(keyring, &exitCode);
    QVERIFY(window && window->ok());
    QCOMPARE(none.count(), 0);
}

// A kept password the server refuses asks with the server's text; the new one replaces it, or
// is removed when the user no longer wants it kept.
void ServerPasswordTest::refusedKeptPasswordAsksAgain() {
    for (const bool remember : {true, false}) {
        FakeKeyring keyring;
        const QString key = KeyringKey(scramUrl);
        keyring.kept.insert(key, "stale");
        bool offered = false;
        QString reason;
        DialogAnswerer answerer{[&](QDialog* dialog) {
            offered = dialog->findChild<QCheckBox*>("chkRemember")->isChecked();
            reason = ReasonShown(dialog);
            Typed(password, remember)(dialog);
        }};
        int exitCode = -1;
        QVERIFY(start(keyring, &exitCode));
        QVERIFY(answerer.allAnswered());
        QVERIFY(offered);
        QVERIFY2(reason.contains("password authentication failed"), qPrintable(reason));
        QCOMPARE(keyring.kept.value(key), remember ? password : QString());
        ForgetServerPasswords();
    }
}

void ServerPasswordTest::desktopWithoutKeyringAsksEachTime() {
    FakeKeyring keyring(false);
    for (int run = 0; run < 2; ++run) {
        bool offerEnabled = true;
        DialogAnswerer answerer{[&](QDialog* dialog) {
            offerEnabled = dialog->findChild<QCheckBox*>("chkRemember")->isEnabled();
            Typed(password, true)(dialog);
        }};
        int exitCode = -1;
        const auto window = start(keyring, &exitCode);
        QVERIFY(window && window->ok());
        QVERIFY(answerer.allAnswered());
        QVERIFY(!offerEnabled);
        ForgetServerPasswords();
    }
    QCOMPARE(keyring.writes, 0);
}

// Without a keyring service to reach, QtKeychain's keyring says so rather than keeping the
// password elsewhere.
void ServerPasswordTest::desktopKeyringWithoutServiceIsUnavailable() {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrane-test-bus");
    const auto keyring = DesktopKeyring();
    QString kept;
    const PasswordKeyring::Status status = keyring->read("kestrane-test-key", &kept);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    QCOMPARE(status, PasswordKeyring::Status::Unavailable);
    QVERIFY(kept.isEmpty());
}

QTEST_MAIN(ServerPasswordTest)
#include "tst_serverpassword.moc"
