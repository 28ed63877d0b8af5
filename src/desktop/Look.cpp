#include "Look.h"

#include "TextLine.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTranslator>

namespace look {

QString windowTitle()
{
    return QStringLiteral("Итоговая контрольная работа по курсу географии ");
}

// With their sizes given, the pictures are read only when the window system
// asks for them, not while the start window is being built.
QIcon windowIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/assets/icon-256.png"), QSize(256, 256));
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
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/built-in/LiberationSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Liberation Sans") : families.first();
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

// A plain QPixmap load ignores "name@2x.png"; pick it by the screen's density.
QPixmap loadPicture(const QString &resource)
{
    if (qApp->devicePixelRatio() > 1.0) {
        QString dense = resource;
        dense.insert(dense.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QPixmap picture(dense);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap(resource);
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
