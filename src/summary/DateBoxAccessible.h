#pragma once

// What a screen reader gets from «Журнал класса»'s date boxes.
namespace summaryaccess {

// Installs the date boxes' accessible object: the box's text (a date) is its
// value, and it offers no numeric value. Qt's own spin box object reads a
// number that a date box does not have, and a screen reader was told 0.
// Call before the first date box is shown; later calls do nothing.
void installDateBoxes();

} // namespace summaryaccess
