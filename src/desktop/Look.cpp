#include "Look.h"

#include "TextLine.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTranslator>

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

namespace look {

QString windowTitle()
{
    return QStringLiteral("Итоговая контрольная работа по курсу географии ");
}

namespace {

// The program's pictures are all PNG files of its own: they are read by Qt's
// own PNG reader, named. A reader left to guess first asks every image plugin
// installed whether it reads the file, and loads each to ask (on Debian four
// plugins and the SVG library, a third of a megabyte).
QImage readPicture(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

// Every window hands each picture of its icon to the window system as it is
// first shown (on X11, a quarter of a megabyte for the 256-pixel one), so the
// windows carry the 48-pixel globe that a task bar shows, and the larger one
// only on a dense screen; the menu entry and the Windows program file carry
// their own large icons. The pictures are read here, by the program's own
// reader (QIcon::addFile would ask every image plugin about the file).
namespace {
QImage takeEarlyPicture(const QString &resource);
constexpr const char *kIconResource = ":/assets/icon-48.png";
} // namespace

QIcon windowIcon()
{
    QIcon icon;
    QImage early = takeEarlyPicture(QString::fromLatin1(kIconResource));
    icon.addPixmap(QPixmap::fromImage(early.isNull() ? readPicture(QString::fromLatin1(kIconResource)) : std::move(early)));
    if (qApp->devicePixelRatio() > 1.0)
        icon.addPixmap(QPixmap::fromImage(readPicture(QStringLiteral(":/assets/icon-256.png"))));
    return icon;
}

QFont pixelFont(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

namespace {

QFont programFont()
{
    // Where the computer has the font itself (Debian's fonts-liberation2, the
    // file the built-in one is made of), Qt draws with the computer's file
    // even when the built-in copy is added, and the copy only takes a
    // megabyte (its data and its face, held for good); it is added where the
    // computer has none.
    static const QString family = [] {
        const QString liberation = QStringLiteral("Liberation Sans");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QStringList styles = QFontDatabase::styles(liberation);
#else
        const QStringList styles = QFontDatabase().styles(liberation);
#endif
        if (styles.contains(QLatin1String("Regular")))
            return liberation;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/built-in/LiberationSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? liberation : families.first();
    }();
    QFont font(family);
    font.setPixelSize(kDefaultPixels);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

// A platform theme (qt5ct, qt6ct, a desktop's own) sets its application font
// once the event loop runs, and again whenever its settings change; the
// windows are laid out for the program's font, so that one comes back.
class FontKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange
            && QApplication::font() != programFont()) {
            QMetaObject::invokeMethod(qApp, [] { QApplication::setFont(programFont()); },
                                      Qt::QueuedConnection);
        }
        return false;
    }
};

void keepProgramFont(QApplication &application)
{
    static bool kept = false; // one application a run
    if (kept)
        return;
    kept = true;
    application.installEventFilter(new FontKeeper(&application));
}

// An application style sheet goes through every widget's style, and with
// qproperty- rules it sets any property, a label's text among them. Setting
// one sends each widget a StyleChange; the sheet is dropped on the first.
class StyleSheetDropper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange && !qApp->styleSheet().isEmpty() && !m_dropping) {
            m_dropping = true;
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    qApp->setStyleSheet(QString());
                    m_dropping = false;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_dropping = false;
};

} // namespace

void ignoreStyleSheets(QApplication &application)
{
    application.setStyleSheet(QString());
    static bool watched = false; // one application a run
    if (watched)
        return;
    watched = true;
    application.installEventFilter(new StyleSheetDropper(&application));
}

QString programFontFamily()
{
    return programFont().family();
}

void applyDefaultFont(QApplication &application)
{
    // Setting the application's font also drops the per-class fonts that a
    // platform theme gives labels, buttons, menus and message boxes.
    application.setFont(programFont());
    keepProgramFont(application);
}

void loadQtTranslations(QApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral(":/built-in/qtbase_ru.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void setUpApplication(QApplication &application)
{
    applyDefaultFont(application);
    loadQtTranslations(application);
    ignoreStyleSheets(application);
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
}

namespace {

struct EarlyPicture {
    QString resource;
    std::future<QImage> image;
};

// Only the window thread starts and takes them.
std::vector<EarlyPicture> &earlyPictures()
{
    static std::vector<EarlyPicture> pictures;
    return pictures;
}

// The picture startReadingPicture() decoded, once, or a null image.
QImage takeEarlyPicture(const QString &resource)
{
    std::vector<EarlyPicture> &pictures = earlyPictures();
    const auto early = std::find_if(pictures.begin(), pictures.end(),
                                    [&resource](const EarlyPicture &picture) { return picture.resource == resource; });
    if (early == pictures.end())
        return QImage();
    QImage image = early->image.valid() ? early->image.get() : QImage();
    pictures.erase(early);
    return image;
}

} // namespace

void startReadingPicture(const QString &resource)
{
    takeEarlyPicture(resource); // one at a time for a resource
    EarlyPicture &early = earlyPictures().emplace_back();
    early.resource = resource;
    early.image = std::async(std::launch::async, [resource] {
        const QImage image = readPicture(resource);
        // In the form a window's pixmap takes it, so that the window thread
        // does no conversion.
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    });
}

void startReadingWindowIcon()
{
    startReadingPicture(QString::fromLatin1(kIconResource));
}

namespace {

// A plain QPixmap load ignores "name@2x.png"; pick it by the screen's density.
QPixmap loadPicture(const QString &resource)
{
    if (qApp->devicePixelRatio() > 1.0) {
        QString dense = resource;
        dense.insert(dense.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QPixmap picture = QPixmap::fromImage(readPicture(dense));
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    QImage early = takeEarlyPicture(resource);
    if (!early.isNull())
        return QPixmap::fromImage(std::move(early));
    return QPixmap::fromImage(readPicture(resource));
}

} // namespace

QLabel *pictureLabel(const QString &resource, QPoint topLeft, QSize size, QWidget *parent,
                     QSize fallback)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QPixmap picture = loadPicture(resource);
    if (picture.isNull()) {
        label->setFrameShape(QFrame::Box);
        if (size.isEmpty())
            size = fallback;
    } else {
        label->setPixmap(picture);
        if (size.isEmpty())
            size = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    }
    label->setGeometry(QRect(topLeft, size));
    return label;
}

QLabel *textLabel(const QString &text, int pixels, QPoint topLeft, QWidget *parent)
{
    auto *label = new TextLine(text, parent);
    label->setFont(pixelFont(pixels));
    // One line of plain text: its advance and the font's height, measured
    // once; a label's own size hint lays the text out in full, which costs
    // more than all the rest of building a page.
    const QFontMetrics metrics = label->fontMetrics();
    label->setGeometry(QRect(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height())));
    return label;
}

} // namespace look
