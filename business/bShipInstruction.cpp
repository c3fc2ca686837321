/*
 * Withdraws a shipment line's warehouse instruction. CancelShipmentInstruction first checks
 * QVSP0022 for the line. WriteInstructionInfoRecord reads the warehouse settings from QVMT0070 and
 * appends the cancellation record through AppendShipmentInfoLine. The line's rows are deleted only
 * after that succeeds, or when no record is due, and indInfCount rises by one for each appended
 * record.
 */
#include "bShipInstruction.h"

#include "bLineGuard.h"

#include "bDAO.h"
#include "bDbRow.h"
#include "bUniCode.h"

#include <cmath>

namespace {

std::string LineCondition(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo)
{
    return " WHERE AccNo = " + SqlNumber(accNo) + " AND AccSubNo = " + std::to_string(accSubNo)
           + " AND ShpSubNo = " + std::to_string(shpSubNo);
}

struct WarehouseSettings {
    bool found = false;
    std::string indFile;
    long indKind = 0;
    long exchangeFLG = 0;
    std::string vanCode;
};

bool ReadWarehouse(WarehouseSettings& out)
{
    // There is no WHERE clause, so the first row the query returns is taken as the warehouse
    // settings.
    const OneRow row = ReadOneRow("SELECT IndFile, IndKind, ExchangeFLG, VANCode FROM QVMT0070");
    // The settings are filled only when a row came back; otherwise found stays false, which is
    // apart from whether the read itself failed.
    if (row.row)
        out = {.found = true, .indFile = row.Field("IndFile").toString(),
               .indKind = static_cast<long>(std::trunc(row.Field("IndKind").toDouble())),
               .exchangeFLG = static_cast<long>(std::trunc(row.Field("ExchangeFLG").toDouble())),
               .vanCode = row.Field("VANCode").toString()};
    // A missing row still counts as a successful read; only a failed query gives false.
    return !row.failed();
}

} // namespace

bool WriteInstructionInfoRecord(double AccNo, std::int16_t AccSubNo, std::int16_t ShpSubNo,
                                const ShipmentInfoBuilder& build, int& indInfCount)
{
    WarehouseSettings warehouse;
    if (!ReadWarehouse(warehouse)) {
        ShowFileWriteError({}, 0, LineNames(AccNo, AccSubNo, ShpSubNo));
        return false;
    }
    // With no settings row, or IndKind 1 or more, the warehouse takes no instruction file: nothing
    // is written and the call succeeds.
    if (!warehouse.found || warehouse.indKind >= 1)
        return true;

    EdiLine line;
    line.AccNo = AccNo;
    line.AccSubNo = AccSubNo;
    line.ShpSubNo = ShpSubNo;
    const bool exchange = warehouse.exchangeFLG == 1;
    const EdiWriteResult r = AppendShipmentInfoLine(warehouse.indFile, 1, line, build, EdiRecordKind::Instruction,
                                                      [&](std::string& image) {
        // The receiver code (field 4) is stamped before the cut, so it
        // lands in the short record too.
        if (exchange)
            SetFixedBytes(warehouse.vanCode, image, 15, 12);
    });
    if (r != EdiWriteResult::Written)
        return false;
    // The count rises only for a record reported as Written.
    ++indInfCount;
    return true;
}

bool CancelShipmentInstruction(const EdiLine& line, const ShipmentInfoBuilder& build, int& indInfCount)
{
    const std::string where = LineCondition(line.AccNo, line.AccSubNo, line.ShpSubNo);
    const RowRead instructed = ReadOneRow("SELECT AccNo FROM QVSP0022" + where).read;
    // Missing gives true, since there is nothing to withdraw; a failed read gives false; only
    // Found goes on.
    if (instructed != RowRead::Found)
        return instructed == RowRead::Missing;
    // && stops after a failed write, so the DELETE runs only once the record is appended or none
    // is due.
    return WriteInstructionInfoRecord(line.AccNo, line.AccSubNo, line.ShpSubNo, build, indInfCount)
           && DBExecute("DELETE FROM QVSP0022" + where);
}
