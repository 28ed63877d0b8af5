#pragma once

#include "ClassSummary.h"

#include <QString>

class QPrinter;
class QTextDocument;

namespace report {

// "1" ... "15" for part one, "2.1" ... "2.15" for part two's answers in their order.
QString itemLabel(int item);

// The item as the student saw it, short: the question, the country of a
// capital row, the prompt of a written item, the mark of a map item. Never an
// accepted answer.
QString itemText(int variant, int item);

// A part-one option with its number: «2) Франция».
QString optionText(int variant, int item, int position);

// What the student chose or typed for the item: the option with its number,
// the typed text, or «—» when nothing was given or the part not handed in.
QString answerText(const journal::JournalRecord &record, int item);

// How the attempt ended, as the table says it: «завершена», «прервана»,
// «не завершена» (the program was stopped), «время вышло».
QString endingText(const journal::JournalRecord &record);

// Leaving the test, where it was recorded (else all empty and 0):
// the time away in all, in ms; "1:35" for ms, whole seconds rounded up (a
// short absence is never "0:00"); "2 (1:35)" or "0"; one line a time,
// "10:05:12 — 0:25"; and one sentence of them for the attempt's page.
qint64 leavingMs(const journal::JournalRecord &record);
QString duration(qint64 ms);
QString leavingText(const journal::JournalRecord &record);
QString leavingList(const journal::JournalRecord &record);
QString leavingSentence(const journal::JournalRecord &record);

// One student's attempt on paper: who, class, variant, times, how it ended,
// the figures, and each item with the answer given, right or wrong and its
// points. Nothing but what the student gave.
QString attemptHtml(const journal::JournalRecord &record, const journal::Figures &figures,
                    const QStringList &flags);

// Where a save dialog starts: fileName in the teacher's Documents, never the folder the program
// was started in (on Windows that is Program Files, where a file saved would be hard to find).
// A character no file name may hold (a student's name can have a slash) becomes «_».
QString inDocuments(QString fileName);

// Prints document on printer's page, in portrait; onePage shrinks it to fit one page.
void printDocument(QTextDocument &document, QPrinter &printer, bool onePage);

} // namespace report
