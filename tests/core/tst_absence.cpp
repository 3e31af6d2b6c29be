#include "core/absence.h"

#include <QTest>
#include <algorithm>

// The kinds of absence: their words and codes, and how a kind is read from a command line or a
// stored code.
class AbsenceTest : public QObject {
    Q_OBJECT
private slots:
    void wordsAndCodes_data();
    void wordsAndCodes();
    void parse_data();
    void parse();
    void fromCode_data();
    void fromCode();
};

Q_DECLARE_METATYPE(AbsenceKind)

void AbsenceTest::wordsAndCodes_data() {
    QTest::addColumn<AbsenceKind>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QChar>("code");
    QTest::newRow("leave") << AbsenceKind::Leave << "Leave" << QChar(u'L');
    QTest::newRow("sick") << AbsenceKind::Sick << "Sick" << QChar(u'S');
    QTest::newRow("training") << AbsenceKind::Training << "Training" << QChar(u'T');
    QTest::newRow("other") << AbsenceKind::Other << "Other" << QChar(u'O');
}

void AbsenceTest::wordsAndCodes() {
    QFETCH(AbsenceKind, kind);
    QFETCH(QString, word);
    QFETCH(QChar, code);
    QCOMPARE(AbsenceWord(kind), word);
    QCOMPARE(AbsenceCode(kind), code);
    // Every kind is one of the fixed set, and its code reads back as it.
    QVERIFY(std::find(AbsenceKinds.begin(), AbsenceKinds.end(), kind) != AbsenceKinds.end());
    QCOMPARE(AbsenceKindFromCode(QString(code)), std::optional<AbsenceKind>(kind));
}

void AbsenceTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // -1: none
    QTest::newRow("word") << "Leave" << int(AbsenceKind::Leave);
    QTest::newRow("lower word") << "sick" << int(AbsenceKind::Sick);
    QTest::newRow("upper word") << "TRAINING" << int(AbsenceKind::Training);
    QTest::newRow("code") << "O" << int(AbsenceKind::Other);
    QTest::newRow("lower code") << "t" << int(AbsenceKind::Training);
    QTest::newRow("spaces") << "  l " << int(AbsenceKind::Leave);
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("unknown word") << "Holiday" << -1;
    QTest::newRow("unknown code") << "X" << -1;
    QTest::newRow("word start") << "Lea" << -1;
    QTest::newRow("two codes") << "LS" << -1;
}

void AbsenceTest::parse() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    const std::optional<AbsenceKind> parsed = ParseAbsenceKind(text);
    if (kind < 0)
        QVERIFY(!parsed);
    else
        QCOMPARE(parsed, std::optional<AbsenceKind>(AbsenceKind(kind)));
}

void AbsenceTest::fromCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::newRow("L") << "L" << int(AbsenceKind::Leave);
    QTest::newRow("S") << "S" << int(AbsenceKind::Sick);
    // Stored codes are exact: a lower-case letter or a word is no stored code.
    QTest::newRow("lower") << "l" << -1;
    QTest::newRow("word") << "Leave" << -1;
    QTest::newRow("empty") << "" << -1;
}

void AbsenceTest::fromCode() {
    QFETCH(QString, code);
    QFETCH(int, kind);
    const std::optional<AbsenceKind> read = AbsenceKindFromCode(code);
    if (kind < 0)
        QVERIFY(!read);
    else
        QCOMPARE(read, std::optional<AbsenceKind>(AbsenceKind(kind)));
}

QTEST_GUILESS_MAIN(AbsenceTest)
#include "tst_absence.moc"
