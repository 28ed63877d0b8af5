#pragma once

class QDateEdit;

// What a screen reader gets from «Журнал класса»'s date boxes.
namespace summaryaccess {

// Gives a date box, once built and before it is shown, its own accessible
// object: the box's text (a date) is its value, and its number the date's
// day count. Qt's own spin box object reads a number that a date box does
// not have: 0 for every date, and a screen reader, which hears a spin box
// change when its number does, said only the first change of date.
void readAsDate(QDateEdit *box);

} // namespace summaryaccess
