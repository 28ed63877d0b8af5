#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <string_view>

class QApplication;
class QIcon;
class QLabel;
class QWidget;

// What every window of the test shares: title, fonts, pictures.
namespace look {

// Every window carries this title, trailing space included.
QString windowTitle();
// The globe, the icon of every window, as of the menu entry.
QIcon windowIcon();

// The default font, 11 pixels, and the larger sizes the windows use.
inline constexpr int kDefaultPixels = 11;
inline constexpr int kColumnCaptionPixels = 13;
inline constexpr int kResultPixels = 15;
inline constexpr int kHeadingPixels = 16;

QFont pixelFont(int pixels);

// The most characters an answer field or a capital box takes: several times
// the longest accepted answer, and little enough that a pasted book is cut
// before it can cost the program its memory.
inline constexpr int kMaxAnswerLength = 200;

// The windows draw every text in one font built into the program (Liberation
// Sans, metric-compatible with Arial), whatever fonts the computer has.
QString programFontFamily();
// Makes it the application's font at 11 pixels and keeps it so, whatever a
// desktop theme sets.
void applyDefaultFont(QApplication &application);
// Qt's own texts (a field's context menu, a scroll bar's) in Russian.
void loadQtTranslations(QApplication &application);
// Drops any application style sheet (from a platform theme, say), now and
// whenever one is set: none of them may restyle or retext the windows.
void ignoreStyleSheets(QApplication &application);
// All of the above: what the program does before it builds a window.
void setUpApplication(QApplication &application);

// A UTF-8 text of the item bank, as Qt shows it.
QString text(std::string_view utf8);

// Starts decoding a built-in picture on a thread of its own, at its own size;
// the first pictureLabel() of that resource takes it from there. Made for the
// start window's banner, while the application sets itself up and the window
// is built. Only once the application object exists: a thread that used Qt
// before it could be taken for the main one, and the program sometimes never
// painted a window.
void startReadingPicture(const QString &resource);
// The same for the globe of windowIcon(), at its own size.
void startReadingWindowIcon();

// A label that shows a built-in picture unscaled from its top-left corner,
// crisp on high-density screens. The label takes the given size, or the
// picture's own where that is empty; where the picture is missing it is an
// empty frame of the given size, or of fallback.
QLabel *pictureLabel(const QString &resource, QPoint topLeft, QSize size, QWidget *parent,
                     QSize fallback = QSize());

// A label of one line of plain text, sized to it, at the given place.
QLabel *textLabel(const QString &text, int pixels, QPoint topLeft, QWidget *parent);

} // namespace look
