// How a program ends when it is asked to from outside, and the stretches of
// work it must never be ended inside nor leave waiting on a box.
//
// A held section is work that holds the database's write lock or an EDI
// file: a transaction, a row of a write run, an append, the delivery-slip
// hand-over. Sections nest; what follows applies until the outermost one
// ends.
//   * No box is shown inside. A box asked for there is noted and answered
//     at once with its default button (the boxes of such work only tell,
//     they have one button), and shown when the outermost section ends, in
//     the order they were asked. A clerk who leaves a box unanswered
//     therefore never keeps the lock or a file from the other desks: by
//     the time the box is up, the work has committed or rolled back and
//     let everything go.
//   * The program is not ended inside. SIGTERM, SIGHUP and SIGINT (a
//     logout, a shutdown, a closed terminal, Ctrl-C) only note the request
//     there; the end of the outermost section carries it out, so a row
//     always reaches its commit or its take-back first. Its noted boxes are
//     not shown then: no one is left to read them.
// Outside every section a request ends the program at once: the signal is
// turned into an event of the event loop through a pipe (no thread), and a
// box about to be shown ends the program instead. Waits for another desk
// (a file's hold, the database's busy wait) give up early once an end is
// asked, so the program never waits long on another desk then.
//
// Ending runs the functions given to AtProgramEnd (newest first), closes
// the database and raises the signal again with its default action, so
// whoever sent it sees the program ended by it. Nothing is handed over to
// the delivery-slip form program then: the delivery files (and a merged
// file not yet given to it) keep their records for the next hand-over.
#pragma once

#include <functional>
#include <string>

// Turns SIGTERM, SIGHUP and SIGINT into a request to end; once, after the
// application object exists.
void InstallEndOnSignals();

// True once an end has been asked for.
bool EndRequested();

// Runs `f` when the program ends on a request (not at a normal end).
void AtProgramEnd(std::function<void()> f);

// A held section (see above) from the guard's making to its end. It is the
// one way into a section: a transaction (bDAO.h), a row of a write run, an
// append and the hand-over each keep one for as long as they hold a lock.
class HeldSection {
public:
    HeldSection();
    ~HeldSection();
    HeldSection(const HeldSection&) = delete;
    HeldSection& operator=(const HeldSection&) = delete;
};
bool InHeldSection();

// A stretch in which boxes are noted as in a held section, without holding
// an end that is asked: for work that holds something other desks wait for
// without a window (the hand-over's turn of its folder), whose boxes must
// come after it is let go. The owner shows them (ShowHeldBoxes) once the
// last such stretch has ended; they stay noted should it end by an
// exception.
class BoxesHeld {
public:
    BoxesHeld();
    ~BoxesHeld();
    BoxesHeld(const BoxesHeld&) = delete;
    BoxesHeld& operator=(const BoxesHeld&) = delete;
};
// Whether a box asked for now is noted rather than shown: inside a held
// section or a BoxesHeld stretch.
bool BoxesAreHeld();

// Ends the program now when an end has been asked for and no section is
// held; returns otherwise.
void EndProgramIfRequested();

// Tests only: asks for an end as the signal would (the request is carried
// out as above). A test that lets it happen runs in a child process.
void RequestEndForTest(int signalNumber);
