// The two widgets that paint text laid out in advance (TextLine, RadioGroup)
// must show the text they hold: after their text changes once they have been
// painted, they look exactly like a fresh widget made with the new text.

#include "Look.h"
#include "RadioGroup.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

enum class Painter { TextLine, RadioGroup };

constexpr QSize kGroupSize(673, 121);
constexpr int kPixels = look::kDefaultPixels;

// A widget of the kind, with the text, at a fixed size; and how to change its text.
struct Made {
    std::unique_ptr<QWidget> widget;
    std::function<void(const QString &)> setText;
};

Made make(Painter painter, const QString &text)
{
    Made made;
    if (painter == Painter::TextLine) {
        QLabel *label = look::textLabel(text, kPixels, {0, 0}, nullptr);
        label->resize(400, label->height());
        made.widget.reset(label);
        made.setText = [label](const QString &t) { label->setText(t); };
    } else {
        auto *group = new RadioGroup(text, {"один", "два", "три", "четыре"});
        group->resize(kGroupSize);
        made.widget.reset(group);
        made.setText = [group](const QString &t) { group->setTitle(t); };
    }
    return made;
}

QImage picture(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(Painter)

class TestCachedPainters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showTheirCurrentText_data();
    void showTheirCurrentText();
};

void TestCachedPainters::initTestCase()
{
    look::applyDefaultFont(*qApp);
}

void TestCachedPainters::showTheirCurrentText_data()
{
    QTest::addColumn<Painter>("painter");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    for (Painter painter : {Painter::TextLine, Painter::RadioGroup}) {
        const char *kind = painter == Painter::TextLine ? "text line" : "radio group";
        QTest::addRow("%s, other words", kind) << painter << "1. Что такое сепаратизм?" << "2. Что такое анклав?";
        QTest::addRow("%s, shorter", kind) << painter << "Часть 2. Задания с кратким ответом" << "Часть 2";
        QTest::addRow("%s, emptied", kind) << painter << "Вариант №1" << "";
        QTest::addRow("%s, from empty", kind) << painter << "" << "Вариант №3";
    }
}

void TestCachedPainters::showTheirCurrentText()
{
    QFETCH(Painter, painter);
    QFETCH(QString, before);
    QFETCH(QString, after);

    Made changed = make(painter, before);
    const QImage first = picture(changed.widget.get());
    changed.setText(after);
    const QImage shown = picture(changed.widget.get());

    Made fresh = make(painter, after);
    fresh.widget->resize(changed.widget->size());
    QCOMPARE(shown, picture(fresh.widget.get()));
    // The change is one a stale picture would have hidden.
    QVERIFY(first != shown);
}

QTEST_MAIN(TestCachedPainters)
#include "tst_cachedpainters.moc"
