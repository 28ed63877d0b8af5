/*
 * Checks the built program as a file, without running it: its version resource, icon, manifest and
 * PE header. The version tests share one block of data, which initTestCase reads once before they
 * run, and look their values up in it. The icon and manifest tests each map the file as data and
 * let it go again, while the header test reads its first bytes directly. Functions ending in _data
 * supply the rows for which Qt Test repeats the function of the same name.
 */
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <windows.h>

#include <vector>

namespace {

// LoadLibraryExW wants backslashes in a path, so the separators are converted before the path goes
// to the Windows calls.
std::wstring programPath()
{
    return QDir::toNativeSeparators(QStringLiteral(GEO_PROGRAM_FILE)).toStdWString();
}

} // namespace

class TestProgramFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void versionStrings_data();
    void versionStrings();
    void fixedVersion();
    void globeIcon();
    void manifest_data();
    void manifest();
    void largeAddressAware();

private:
    // The raw version block. VerQueryValueW hands out pointers into it, so it must stay unchanged
    // while they are in use.
    std::vector<char> m_info;
};

// If a check fails here, Qt Test runs none of the test functions, so no lookup is made in an empty
// block.
void TestProgramFile::initTestCase()
{
    const std::wstring path = programPath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    QVERIFY2(size > 0, "the program carries no version information");
    m_info.resize(size);
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, m_info.data()));
}

void TestProgramFile::versionStrings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addRow("product") << "ProductName" << "Итоговая контрольная работа по географии";
    QTest::addRow("description") << "FileDescription" << GEO_DESCRIPTION;
    QTest::addRow("product version") << "ProductVersion" << GEO_VERSION;
    QTest::addRow("file version") << "FileVersion" << GEO_VERSION;
    QTest::addRow("file name") << "OriginalFilename" << GEO_PROGRAM_NAME ".exe";
    QTest::addRow("company") << "CompanyName" << "Geography Test Developers";
    QTest::addRow("copyright") << "LegalCopyright" << "© 2026 Geography Test Developers";
}

// Russian strings (language 0x0419, Unicode), as Explorer's file properties show them.
void TestProgramFile::versionStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    struct Translation {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translations), &length));
    // The length is in bytes; at least one whole entry must be there before translations[0] is
    // read.
    QVERIFY(length >= sizeof(Translation));
    QCOMPARE(translations[0].language, WORD(0x0419));
    QCOMPARE(translations[0].codePage, WORD(1200));

    // The table's key is the language and code page checked above, as eight hex digits: 0x0419,
    // then 1200 = 0x04B0.
    const std::wstring query = QStringLiteral("\\StringFileInfo\\041904B0\\%1").arg(name).toStdWString();
    wchar_t *value = nullptr;
    QVERIFY2(VerQueryValueW(m_info.data(), query.c_str(), reinterpret_cast<void **>(&value), &length),
             qPrintable(name));
    QCOMPARE(QString::fromWCharArray(value), expected);
}

void TestProgramFile::fixedVersion()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    // Each 32-bit half packs two 16-bit numbers, the first in the high word: 1.2.3 would give
    // 0x00010002 here and 0x00030000 below, so the fourth number must be 0.
    QCOMPARE(fixed->dwProductVersionMS, DWORD(GEO_VERSION_MAJOR << 16 | GEO_VERSION_MINOR));
    QCOMPARE(fixed->dwProductVersionLS, DWORD(GEO_VERSION_PATCH << 16));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
}

// The icon Qt gives every window (it loads IDI_ICON1) and Explorer shows: the globe in four sizes.
void TestProgramFile::globeIcon()
{
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    QVERIFY(program);
    HRSRC group = FindResourceW(program, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY2(group, "no icon IDI_ICON1");
    // The group starts with three WORDs: a reserved one, the type and the number of images. The
    // pointer holds only until FreeLibrary.
    const auto *directory = static_cast<const WORD *>(LockResource(LoadResource(program, group)));
    QVERIFY(directory);
    QCOMPARE(directory[1], WORD(1)); // an icon, not a cursor
    QCOMPARE(directory[2], WORD(4)); // 256, 48, 32 and 16 pixels
    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(program, L"IDI_ICON1", IMAGE_ICON, size, size, 0));
        QVERIFY2(icon, qPrintable(QString::number(size)));
        DestroyIcon(icon);
    }
    FreeLibrary(program);
}

void TestProgramFile::manifest_data()
{
    QTest::addColumn<QString>("part");
    QTest::addRow("runs as whoever starts it") << R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)";
    QTest::addRow("Windows 7") << "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}";
    QTest::addRow("Windows 8") << "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}";
    QTest::addRow("Windows 8.1") << "{1f676c76-80e1-4239-95bb-83d0f6d0da78}";
    QTest::addRow("Windows 10 and 11") << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
    // Qt 5.15's own: per monitor (version 1), system-wide where Windows has no more (7).
    QTest::addRow("DPI aware, per monitor") << ">true/pm</dpiAware>";
    QTest::addRow("DPI awareness") << ">PerMonitor</dpiAwareness>";
    QTest::addRow("its version") << QStringLiteral(R"(version="%1.0")").arg(GEO_VERSION);
}

// The manifest that Windows reads as it starts the program (resource 1 of type RT_MANIFEST).
void TestProgramFile::manifest()
{
    QFETCH(QString, part);
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    QVERIFY(program);
    HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    QVERIFY2(resource, "no manifest");
    const auto *text = static_cast<const char *>(LockResource(LoadResource(program, resource)));
    // Resource data has no terminating zero, so its size is passed. The QString is a copy, which
    // lets the library be freed before the comparison.
    const QString manifest = QString::fromUtf8(text, int(SizeofResource(program, resource)));
    FreeLibrary(program);
    QVERIFY2(manifest.contains(part), qPrintable(manifest));
}

// With 2 GiB of address space a 32-bit program dies at a large paste; the flag gives it 4 GiB on
// 64-bit Windows (3 GiB with /3GB on 32-bit).
void TestProgramFile::largeAddressAware()
{
    QFile file(QStringLiteral(GEO_PROGRAM_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(4096);
    // The PE header's offset takes the four bytes from 0x3C to 0x3F.
    QVERIFY(head.size() > 0x40);
    const quint32 peOffset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte file header, whose last field, at 18, is
    // the characteristics. With the offset 0x80 they are read at 0x96.
    QVERIFY(peOffset + 24 < quint32(head.size()));
    QCOMPARE(head.mid(int(peOffset), 4), QByteArray("PE\0\0", 4));
    const quint16 characteristics = qFromLittleEndian<quint16>(head.constData() + peOffset + 4 + 18);
    QVERIFY(characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
}

QTEST_MAIN(TestProgramFile)
#include "tst_programfile.moc"
