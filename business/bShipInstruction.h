// Withdrawal of the warehouse's shipment instructions for a shipment line
// that is being cancelled: a cancellation record for the line in the
// warehouse's instruction file, then the line's instruction rows (QVSP0022)
// deleted inside the caller's transaction.
//
// The instruction record is the line's shipment-information record in the
// "1D" layout (742 bytes), numbered in the instruction file's own series,
// with the processing kind the caller has set (ShpInfProcKind, 3 for a
// cancellation). When the warehouse exchanges codes, its own code stands in
// the receiver-code field.
//
// The rows are deleted only once the warehouse has been told: when the
// record cannot be written the rows stay, and the caller is told so that it
// rolls the line's cancellation back and stops, as for the other write
// failures of a line. Otherwise the warehouse would still hold a live
// instruction for a line that is no longer shipped, with nothing left in
// the database to show it. A record already appended is noted like the
// writers' records, so the caller's rollback takes it back out of the file.
#pragma once

#include "bEdiWriters.h"

#include <cstdint>
#include <string>

// Appends the line's instruction cancellation record to IndFile of the
// first QVMT0070 row and adds 1 to indInfCount.
//
// True when the record was appended, or when none is due (no QVMT0070 row,
// or IndKind 1 or more). False after the write-error box (also for an
// IndFile beyond its limit, EdiPathFits, the file untouched) (preceded by
// the database layer's box for a failed read, and by the open-error box for
// a file that cannot be opened); nothing is counted then.
bool WriteInstructionInfoRecord(double AccNo, std::int16_t AccSubNo, std::int16_t ShpSubNo,
                                const ShipmentInfoBuilder& build, int& indInfCount);

// For a line with instruction rows: writes the cancellation record
// (WriteInstructionInfoRecord) and, once it is written or none is due,
// deletes all the line's rows with one statement. A line without rows is
// left alone and the warehouse settings are not read.
//
// True when the line's instructions are withdrawn or it had none. False
// when the record could not be written (the rows are kept), or when the
// rows could not be read or deleted (the database layer's box has been
// shown): the caller rolls back and stops.
bool CancelShipmentInstruction(const EdiLine& line, const ShipmentInfoBuilder& build, int& indInfCount);
