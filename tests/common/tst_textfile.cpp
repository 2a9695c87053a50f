/*
 * Checks the path from the bytes of a text file to its lines and back. Reading finds the encoding,
 * from a byte-order mark or by testing for UTF-8 with Windows-1251 as the fallback, and splits the
 * text at CR, LF or CR LF. Writing ends each line with CR LF, picks an encoding that can hold the
 * text, and replaces the target only if the commit succeeds. Failures must return false or no
 * value, with an error text that names the file.
 */
#include "textfile.h"

#include "filesizelimit.h"
#include "testfiles.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    // The encoder's call gives a lazy object that refers to encoder and text. Converting it to the
    // QByteArray return type runs the encoding here, while both still exist; returning auto would
    // not.
    return encoder(text);
}

} // namespace

class TextFileTest : public QObject
{
    Q_OBJECT
private slots:
    void readLines_data();
    void readLines();
    void handlerCanStopReading();
    void missingFileNamesFileAndReason();
    void folderIsNotReadAsEmptyFile();
    void overLongLineNamesTheLine();
    void largeTextEncodingFound_data();
    void largeTextEncodingFound();
    void releasedTextReadsTheSame();
    void write_data();
    void write();
    void commitReplacesOldFile();
    void failedCommitLeavesOldFile();
    void commitIntoMissingFolderFails();

private:
    // Collects the files of many tests, so a test that checks a folder's whole listing makes a
    // QTemporaryDir of its own.
    QTemporaryDir m_dir;
};

void TextFileTest::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString cyrillic = QStringLiteral("Напряжение, В");
    QTest::newRow("empty file")          << QByteArray() << QStringList();
    // A break ends a line and does not start another: "a\nb\n" is two lines, not three with an
    // empty last one.
    QTest::newRow("LF endings")          << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR only endings")     << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("CR LF endings")       << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("mixed endings")       << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no final break")      << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line kept")     << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    // Only CR followed by LF is one break. Here LF ends "a" and CR ends an empty line.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("only line breaks")    << QByteArray("\r\n\r\n\r\n") << QStringList{"", "", ""};
    QTest::newRow("one lone CR")         << QByteArray("\r") << QStringList{""};
    QTest::newRow("UTF-8 without BOM")   << (cyrillic.toUtf8() + "\r\n1,5") << QStringList{cyrillic, "1,5"};
    QTest::newRow("UTF-8 BOM dropped")   << ("\xEF\xBB\xBF" + cyrillic.toUtf8() + "\r\n") << QStringList{cyrillic};
    // The mark is not text, so a file with nothing else has no lines, just like an empty file.
    QTest::newRow("UTF-8 BOM only")      << QByteArray("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("UTF-16 LE BOM")       << utf16(cyrillic + "\r\n1,5\r\n", QStringConverter::Utf16LE)
                                         << QStringList{cyrillic, "1,5"};
    QTest::newRow("UTF-16 BE BOM")       << utf16(cyrillic + "\r\n1,5\r\n", QStringConverter::Utf16BE)
                                         << QStringList{cyrillic, "1,5"};
    QTest::newRow("UTF-16 LE CR only")   << utf16("a\rb", QStringConverter::Utf16LE) << QStringList{"a", "b"};
    // \xD2 opens a two-byte UTF-8 character, but \xEE cannot continue it, so the bytes are read as
    // Windows-1251.
    QTest::newRow("Windows-1251 name")   << QByteArray("\xD2\xEE\xEA, \xEC\xC0\r\n0,25\r\n")
                                         << QStringList{QStringLiteral("Ток, мА"), "0,25"};
    QTest::newRow("Windows-1251 yo, dash, euro") << QByteArray("\xA8\xE6 \x97 \x88")
                                         << QStringList{QStringLiteral("Ёж — €")};
    // Validity is judged for the whole file: one byte that is not UTF-8 makes
    // every line Windows-1251, rather than a file of two encodings.
    QTest::newRow("one stray byte makes the file 1251") << QByteArray("\xD0\x96\r\n\xC6")
                                         << QStringList{QStringLiteral("Р–"), QStringLiteral("Ж")};
    // \xC0\xAF would spell in two bytes a character that fits in one, which UTF-8 forbids. The two
    // bytes are therefore two Windows-1251 letters.
    QTest::newRow("overlong UTF-8 is not UTF-8") << QByteArray("\xC0\xAF")
                                         << QStringList{QStringLiteral("АЇ")};

    // Breaks are found 64 bytes at a time: lines that end on, just before or
    // just after a block's edge, a CR LF split by it, lines longer than a block.
    const auto run = [](char c, int n) { return QByteArray(n, c); };
    // CR is byte 63, the last of the first block, and LF is byte 64, the first of the next. They
    // must still count as one break, with no empty line between.
    QTest::newRow("CR LF split by a block edge") << (run('a', 63) + "\r\nb")
                                         << QStringList{run('a', 63), "b"};
    QTest::newRow("break as a block's first byte") << (run('a', 64) + "\nb")
                                         << QStringList{run('a', 64), "b"};
    // The first CR is byte 63. The 64 letters after it fill bytes 64 to 127, a whole block without
    // a break, and the second CR is byte 128.
    QTest::newRow("break as a block's last byte") << (run('a', 63) + "\r" + run('b', 64) + "\r")
                                         << QStringList{run('a', 63), run('b', 64)};
    // The CRs are bytes 62 and 63, so the empty line between them ends on the block's last byte
    // and "b" opens the next block.
    QTest::newRow("empty line as a block's last byte") << (run('a', 62) + "\r\rb")
                                         << QStringList{run('a', 62), "", "b"};
    // The three CR LF pairs take bytes 62 to 67, with the block's edge between the first pair and
    // the second. They end the long line and two empty ones.
    QTest::newRow("empty lines at a block edge") << (run('a', 62) + "\r\n\r\n\r\nb")
                                         << QStringList{run('a', 62), "", "", "b"};
    QTest::newRow("lines longer than a block") << (run('x', 100) + "\r" + run('y', 130) + "\r\n" + run('z', 10))
                                         << QStringList{run('x', 100), run('y', 130), run('z', 10)};
    QTest::newRow("no break for several blocks") << run('q', 200) << QStringList{run('q', 200)};
    QByteArray manyLines;
    QStringList many;
    // The three kinds of break take turns. A digit follows each break but the last, so a lone CR
    // never meets an LF by chance. The text is 323 bytes, five whole blocks and 3 bytes more.
    for (int i = 0; i < 100; ++i) {
        manyLines += QByteArray::number(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
        many << QString::number(i);
    }
    QTest::newRow("short lines over several blocks") << manyLines << many;
}

void TextFileTest::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    // The row's tag is the file name, so a tag must not contain a slash.
    const QString path = writeTestFile(m_dir.filePath(QTest::currentDataTag()), bytes);
    QString error;
    const std::optional<QStringList> read = textfile::readLines(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, lines);
}

void TextFileTest::handlerCanStopReading()
{
    const QString path = writeTestFile(m_dir.filePath("stop.txt"), "a\r\nb\r\nc\r\n");
    std::vector<size_t> numbers;
    QString error;
    QVERIFY(textfile::forEachLine(path, [&](std::string_view, size_t lineNumber) {
        numbers.push_back(lineNumber);
        return lineNumber < 2;
    }, &error));
    QCOMPARE(numbers, (std::vector<size_t>{1, 2}));
}

void TextFileTest::missingFileNamesFileAndReason()
{
    const QString path = m_dir.filePath("no such file.tsdb");
    QString error;
    QVERIFY(!textfile::readLines(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No such file")), qPrintable(error));
}

void TextFileTest::folderIsNotReadAsEmptyFile()
{
    QString error;
    // An empty file is a success with no lines, so a folder has to fail to be told apart from one.
    QVERIFY(!textfile::readLines(m_dir.path(), &error));
    QVERIFY2(error.contains(m_dir.path()), qPrintable(error));
}

void TextFileTest::overLongLineNamesTheLine()
{
    // A sparse file: the size of a huge line without writing it.
    const QString path = m_dir.filePath("no line break.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("first\r\n") == 7);
    QVERIFY(file.resize(qint64(textfile::kMaxLineBytes) + 4096));
    // Closing first makes sure nothing is left in QFile's buffer when the reader opens the path.
    file.close();

    QString error;
    QVERIFY(!textfile::readLines(path, &error));
    QCOMPARE(error, QStringLiteral("File \"%1\", line 2 is longer than %2 bytes.")
                        .arg(path).arg(textfile::kMaxLineBytes));
}

void TextFileTest::write_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // Expected at the start of the rows written as UTF-8. The Windows-1251 rows carry no mark, so
    // the reader has to recognise them by their bytes.
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("no lines")          << QStringList() << QByteArray();
    QTest::newRow("one empty line")    << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("ASCII, CR LF after every line") << QStringList{"2", "3", "Time"}
                                       << QByteArray("2\r\n3\r\nTime\r\n");
    QTest::newRow("Cyrillic fits 1251") << QStringList{QStringLiteral("Ток, мА"), "1,5"}
                                       << QByteArray("\xD2\xEE\xEA, \xEC\xC0\r\n1,5\r\n");
    QTest::newRow("1251 punctuation")  << QStringList{QStringLiteral("№ 5 — €")}
                                       << QByteArray("\xB9 5 \x97 \x88\r\n");
    QTest::newRow("Greek needs UTF-8") << QStringList{QStringLiteral("λ, nm")}
                                       << bom + QStringLiteral("λ, nm\r\n").toUtf8();
    // A file has one encoding: the first line would fit Windows-1251, but the second does not, so
    // both are written as UTF-8.
    QTest::newRow("one line outside 1251 makes all UTF-8")
        << QStringList{QStringLiteral("Ток"), QStringLiteral("日")}
        << bom + QStringLiteral("Ток\r\n日\r\n").toUtf8();
    // U+FFFD has no byte in Windows-1251, so it has to move the whole text to UTF-8 and must not
    // be swapped for another character.
    QTest::newRow("replacement character needs UTF-8") << QStringList{QStringLiteral("a\uFFFD")}
                                       << bom + QStringLiteral("a\uFFFD\r\n").toUtf8();
    // In Windows-1251 these would begin with the bytes of a byte-order mark.
    QTest::newRow("text that would read as UTF-16 LE") << QStringList{QStringLiteral("яюрт")}
                                       << bom + QStringLiteral("яюрт\r\n").toUtf8();
    // In Windows-1251 these two letters are the bytes FE FF, the UTF-16 BE mark. The reader would
    // drop them and decode the rest as UTF-16.
    QTest::newRow("text that would read as UTF-16 BE") << QStringList{QStringLiteral("юя")}
                                       << bom + QStringLiteral("юя\r\n").toUtf8();
    QTest::newRow("text that would read as UTF-8 with a mark") << QStringList{QStringLiteral("п»їа")}
                                       << bom + QStringLiteral("п»їа\r\n").toUtf8();
}

void TextFileTest::write()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    const QString path = m_dir.filePath(QTest::currentDataTag());
    QString error;
    QVERIFY2(textfile::writeLines(path, lines, &error), qPrintable(error));
    QCOMPARE(readTestFile(path), bytes);
    // And the reader gets back what was written.
    QCOMPARE(*textfile::readLines(path, &error), lines);
}

void TextFileTest::commitReplacesOldFile()
{
    // A folder of its own lets the listing below be compared with exactly one file name.
    QTemporaryDir dir;
    const QString path = writeTestFile(dir.filePath("table.tsdb"), "old contents\r\n");
    QString error;
    QVERIFY2(textfile::writeLines(path, {"new"}, &error), qPrintable(error));
    QCOMPARE(readTestFile(path), QByteArray("new\r\n"));
    // Hidden files are listed too, so a temporary file left behind by the commit would show up
    // here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table.tsdb"});
}

void TextFileTest::failedCommitLeavesOldFile()
{
    QTemporaryDir dir;
    const QByteArray old("old contents\r\n");
    const QString path = writeTestFile(dir.filePath("table.tsdb"), old);

    textfile::Writer writer;
    const std::string line(1000, '7');
    // With CR LF the 200 lines come to 200 x 1002 = 200,400 bytes, well above the limit of 65,536
    // set below.
    for (int i = 0; i < 200; ++i)
        writer.addLine(line);
    QString error;
    // Starts as true, so the false checked below can only come from commit().
    bool committed = true;
    {
        // The limit object lives just in this block, around the commit, and is gone before the
        // checks read the folder.
        const FileSizeLimit limit(64 * 1024);
        committed = writer.commit(path, &error);
    }
    QVERIFY(!committed);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save file \"%1\". ").arg(path)), qPrintable(error));
    QCOMPARE(readTestFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table.tsdb"});
}

void TextFileTest::commitIntoMissingFolderFails()
{
    const QString path = m_dir.filePath("no such folder/table.tsdb");
    QString error;
    // The writer does not create missing folders: it fails, and the message speaks of saving, as
    // for any failed commit in these tests.
    QVERIFY(!textfile::writeLines(path, {"1"}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save file \"%1\". ").arg(path)), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

// A text of several megabytes is checked for UTF-8 in pieces of 4 MB on
// every core: a character cut by a piece's border, or a bad byte in any
// piece, must be found as the whole text would find it.
void TextFileTest::largeTextEncodingFound_data()
{
    QTest::addColumn<QByteArray>("character"); // repeated to fill the text
    QTest::addColumn<qsizetype>("badByteAt");  // -1: none
    QTest::addColumn<bool>("windows1251");

    // 4 MB is 4,194,304 bytes. The text built below is at least 9 MB, which makes two full pieces
    // and a third of about 1 MB.
    constexpr qsizetype kPiece = qsizetype(4) << 20;
    QTest::newRow("two-byte characters across the borders") << QByteArray("\xD0\xB6") << qsizetype(-1) << false;
    // 4,194,304 divided by 3 leaves 1, so the first border falls after the first byte of a
    // character; at 8,388,608 the remainder is 2, and the border falls after the second byte.
    QTest::newRow("three-byte characters across the borders") << QByteArray("\xE2\x82\xAC") << qsizetype(-1) << false;
    QTest::newRow("four-byte characters across the borders") << QByteArray("\xF0\x9F\x98\x80") << qsizetype(-1) << false;
    // The third piece starts at 8,388,608, so byte 8,389,609 lies 1001 bytes into it. One bad byte
    // there has to turn the whole text into Windows-1251.
    QTest::newRow("bad byte in the last piece") << QByteArray("\xD0\xB6") << 2 * kPiece + 1001 << true;
    // The bad byte is the first of the second piece, in the middle of a three-byte character that
    // starts in the piece before.
    QTest::newRow("bad byte at a border") << QByteArray("\xE2\x82\xAC") << kPiece << true;
    QTest::newRow("ASCII with one high byte") << QByteArray("7") << kPiece + 5 << true;
}

void TextFileTest::largeTextEncodingFound()
{
    QFETCH(QByteArray, character);
    QFETCH(qsizetype, badByteAt);
    QFETCH(bool, windows1251);

    QByteArray bytes;
    // Whole characters are appended, so the text never ends inside one; a cut end would make it
    // invalid UTF-8 by itself.
    while (bytes.size() < (qsizetype(9) << 20))
        bytes += character;
    if (badByteAt >= 0)
        bytes[badByteAt] = '\xC0'; // never a byte of UTF-8
    const QString path = writeTestFile(m_dir.filePath("large.txt"), bytes);
    textfile::TextSource source;
    QString error;
    QVERIFY2(source.open(path, &error), qPrintable(error));
    QCOMPARE(source.isWindows1251(), windows1251);
}

void TextFileTest::releasedTextReadsTheSame()
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    const QString path = writeTestFile(m_dir.filePath("released.txt"), bytes);
    textfile::TextSource source;
    QString error;
    QVERIFY2(source.open(path, &error), qPrintable(error));
    // The whole text is released at once, about 1.5 MB. text() must keep its size and give the
    // same bytes when read again.
    source.release(0, source.text().size());
    QCOMPARE(QByteArray(source.text().data(), qsizetype(source.text().size())), bytes);
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
