// The EDI record writers: one shipment line's shipment-information record
// ("0704") to the customer's shipment-information file, and its
// delivery-information record ("999G", or "9990" in the older layouts) to
// the customer's delivery file and/or order-form message file.
//
// The change, re-creation and entry programs share these writers, and with
// them one set of cuts; what else differs between them is told by
// EdiWriterSetup. Each writer reads the customer's output settings, has the
// record built, cuts the packed image to the customer's layout version and
// appends it as one line. They change nothing in the database. A file
// another desk has is waited for (bFileIO.h). While the caller's row has its
// records noted (bFileIO.h: BeginRowRecords), each record is noted as it is
// appended and its file stays held until the row ends, so that no one
// appends after it or hands it over before the commit, and a rollback of
// the row takes it out of its file again.
//
// Numbering: a record that carries a file-wide number is numbered from the
// last record of the file read while the file is held, and appended under
// that same hold (AppendNumberedRecord), so two programs appending at once
// never give two records one number. The record is built before the file is
// opened, so a line that cannot be built leaves the file untouched (not
// even created), and the number is put in under the hold.
#pragma once

#include "bFileIO.h"

#include <cstdint>
#include <functional>
#include <string>

// ---- Layout cuts -------------------------------------------------------------

// Length of the shipment-information record of a layout version
// (ShpInfKBN): 4 and above 1438 ("2G"), 3 1378 ("2F"), 2 1168 ("2E"),
// 1 742 ("1D"); 0 below 1 (no output).
int ShipmentInfoLengthFor(int version);

// The packed 1438-byte "2G" image cut to a version. "2F" leaves out fields
// 35 and 47 (the delivery-area names), "2E" is the first 1168 bytes of the
// "2F" form, "1D" the "2E" form without the last two bytes of the post code
// (field 31), cut to 742 bytes. Empty for a version below 1 or an image of
// another length.
std::string CutShipmentInfoImage(const std::string& image2G, int version);

// Length of the delivery-information record of a layout version: 5 and
// above 2000 ("999G"), 2 to 4 1000 ("9990"), 1 450; 0 below 1.
int DeliveryInfoLengthFor(int version);

// The one layout both delivery records of a line take, in every program:
// chosen from the delivery file's switch and the order-form file's switch
// together, so the two files receive the same record. 1 (the 450-byte form)
// when either is 1, else 2 (the 1000-byte "9990" form) when either is 2 to
// 4, else 5 (the whole "999G" image); a switch of 0 or below takes part in
// neither. A version for CutDeliveryInfoImage.
int DeliveryCutVersion(long nohinKBN, long formOdrMSGFlg);

// The packed 2000-byte "999G" image cut to a version: the 1000-byte form is
// the kind replaced by "9990", its first 799 bytes and 201 spaces; the
// 450-byte form is taken from that: bytes 1-10, 15-173 and 199-470 and 9
// spaces (the kind and field 12 left out). Empty for a version below 1 or
// an image of another length.
std::string CutDeliveryInfoImage(const std::string& image999G, int version);

// ---- The line and the program's differences ------------------------------

// The shipment line a writer works on.
struct EdiLine {
    double AccNo = 0;
    std::int16_t AccSubNo = 0;
    std::int16_t ShpSubNo = 0;
    std::string CustCD;  // as keyed; trailing spaces are removed by the writers
};

// The line from the texts of the list row: order number, order sub-number
// and shipment sub-number read as the numbers they begin with (the
// sub-numbers rounded to whole numbers, 0 when out of their range), the
// customer code with trailing spaces removed.
EdiLine EdiLineFromTexts(const std::string& accNo, const std::string& accSubNo, const std::string& shpSubNo,
                         const std::string& custCD);

// Fills the program-wide ShipmentInfo for the line, with the data sequence
// number given (BuildShipmentInfo). The writer overwrites member 1 with the
// number read under the file's hold.
using ShipmentInfoBuilder =
    std::function<bool(double AccNo, std::int16_t ShpSubNo, std::int16_t AccSubNo, double SeqNo)>;
// Fills the program-wide NohinData for the line (BuildNohinData).
using DeliveryInfoBuilder = std::function<bool(double AccNo, double ShpSubNo, double AccSubNo)>;

// How one program writes. The change and re-creation programs use the
// defaults; the entry program's delivery writer builds without looking the
// order up first and takes the delivery switch from the row as read.
struct EdiWriterSetup {
    ShipmentInfoBuilder buildShipmentInfo;
    DeliveryInfoBuilder buildDeliveryInfo;
    // The delivery writer first reads the line's live order and, without
    // one, returns false with no box.
    bool deliveryNeedsLiveOrder = true;
    // The delivery file's switch (NohinKBN) is taken from the customer's
    // live row (0 when the row is not live).
    bool deliverySwitchFromLiveRow = true;
};

// The change and re-creation programs' writers, over the database
// builders (BuildShipmentInfo, BuildNohinData).
EdiWriterSetup ChangeProgramEdiWriters();
// The entry program's: the delivery writer leaves a missing order to its
// builder and takes NohinKBN as read.
EdiWriterSetup EntryProgramEdiWriters();

// ---- The longest path of each kind --------------------------------------------

// The one limit on each kind of output path, in bytes of the path as
// stored, blanks trimmed. The start-up probe refuses a path beyond it
// (CheckOutputPaths, OutputProbe.h), so no list program starts with one,
// and the writers refuse one (the settings changed after the start) with
// the write-error box, before any file is touched.
//
// A writer opens the path as given (a relative one from the working
// folder), "/" alone separating folder levels ("\" is part of a name), and
// a row's first record in a file goes in only after its note beside the
// file is made, ".qvrow.<the file's name cut to 100 bytes>.<16 hex
// digits>" (bRowNotes.h). The system allows a path of PATH_MAX - 1 = 4,095
// bytes and a name of NAME_MAX = 255 bytes:
//   * shipment information (`ShpInfPath`), order form (`FormOdrMSG`), the
//     warehouse's instruction file (`IndFile`) and the probe's other kinds:
//     at most 4,071 bytes with a file name of up to 100 bytes (the note is
//     24 bytes longer); with a longer name (up to 255 bytes, 100 of them in
//     the note's name) at most 4,095 bytes, its folder at most 3,970.
//     A relative path counts as given.
//   * delivery (`NohinPath`): as above, and the hand-over takes the file
//     under a name one byte longer than the note's, by its absolute path
//     (HandOverCanTake, NohinHandOver.h): by its absolute path at most
//     4,070 bytes with a file name of up to 100 bytes; with a longer name
//     its folder at most 3,969.
bool EdiPathFits(const std::string& path);
bool DeliveryPathFits(const std::string& path);

// ---- Writers ----------------------------------------------------------------

// Appends the line's shipment-information record to the customer's
// ShpInfPath in the version of ShpInfKBN, numbered from the file's last
// record, and adds 1 to shpInfCount. The processing kind in the record is
// the program-wide one the caller has set (ShpInfProcKind).
//
// True when the record was appended, or when the customer receives no
// shipment information (no customer row, or ShpInfKBN 0). False after the
// write-error box (also for a negative ShpInfKBN, which names no layout,
// and for a path beyond its limit, EdiPathFits, with the reason of a path
// too long and the file untouched) (preceded by the database layer's box
// for a failed read and by the open-error box for a file that cannot be
// opened, another program holding it for one); nothing is counted then.
bool WriteShipmentInfoRecord(const EdiLine& line, const EdiWriterSetup& setup, int& shpInfCount);

// Appends the line's delivery-information record to the customer's
// delivery file (NohinPath, when not empty and NohinKBN is not 0) and then
// to its order-form message file (FormOdrMSG, when FormOdrMSGFlg is not 0),
// both in the layout of DeliveryCutVersion.
// Field 1 holds the line's slip number ShpNo, except in the order-form
// file's record of a customer that receives both: that one carries the
// order-form file's next number. Sets DeliveryFileWritten when the
// delivery file received its record, and adds 1 to deliveryCount once per
// call that wrote.
//
// True when every record was appended, or when nothing is due (both
// switches 0, or no file to receive a record). False without a box when
// the setup asks for the live order and there is none; otherwise false
// after the write-error box (also for a negative switch of a file that
// would receive a record, and for a path of either file beyond its limit,
// DeliveryPathFits or EdiPathFits, with the reason of a path too long and
// neither file touched). A record already appended to the delivery file is left
// to the caller's rollback when the order-form file's fails; the flag and
// the count are then left as they were.
bool WriteDeliveryInfoRecord(const EdiLine& line, const EdiWriterSetup& setup, int& deliveryCount);

// ---- Shared with the instruction cancellation -------------------------------

// Outcome of appending one built, packed and cut record.
enum class EdiWriteResult { Written, Failed };

// Builds the line's shipment-information record with the builder, then
// under the hold of `path` numbers it from the file's last record, packs
// it, scrubs its line breaks, lets `finish` change the 1438-byte image (may
// be empty) and cuts it to `version`, and appends it as `kind`. Shows the
// write-error box on any failure; a path beyond its limit (EdiPathFits) is
// refused before the record is built.
EdiWriteResult AppendShipmentInfoLine(const std::string& path, int version, const EdiLine& line,
                                      const ShipmentInfoBuilder& build, EdiRecordKind kind,
                                      const std::function<void(std::string& image2G)>& finish = {});
