// SC030111 in the entry program (出荷対象一覧): the lines of the search still
// to be shipped, whose ship dates, arrival dates and quantities the user
// sets before 出荷登録 registers the selected rows.
//
// Rows of item-added orders are black, the others dark blue; a basic-method
// line made by a delivery-date answer (instruction quantity 0) is light
// yellow, bordered and locked in columns 1 to 9. Columns 1 to 6 are never
// edited; 7 to 9 are, on every other row. 詳　細 hands the active row to
// the entry detail screen, which writes the line itself and leaves its new
// values in the Line variables for RefreshRowFromDetail. 行複写 changes the
// grid only; 行削除 deletes the line of a saved copy
// (DeleteCopiedShipmentRecord) before its row goes.
#pragma once

#include "ShipListScreen.h"

class SC030111Entry : public ShipListScreen {
public:
    explicit SC030111Entry(QWidget* parent = nullptr);

    void InitListScreen() override;
    // Reads the lines still to ship into the grid (the query built into
    // ListSQL on the first load of a search). No row: message 13, or "全て
    // 出荷しました" when the MSG panel says "再表示" (a reload after a
    // registration run), the buttons but 戻　る disabled; the caller closes
    // the list.
    void LoadShipmentList() override;
    void RefreshRowFromDetail(std::int16_t row) override;
    // The row into RowValues; row state "0" sets ShpInfProcKind 1, "1" 2.
    void ReadGridRow(std::int16_t row) override;
    // 詳　細 (and a double-click on a row): message 22 on an empty grid, the
    // single-selection check, message 76 for a copied row not yet saved;
    // else the hand-over (DtlAccNo -1 for an editable row, else its AccNo;
    // DetailUpdated False) and the list hides itself.
    void cmdDetail_Click() override;
    // The grid's change event: the ship-kind and delivery-key filters, the
    // arrival date of a typed ship date (the order's destination), the ship
    // date moved back to an earlier arrival date.
    void spdDetail_Change(int col, int row) override;

    // 出荷日設定: one ship date, asked in an input box, for every selected
    // editable row, each arrival date then recomputed as leaving the cell
    // would (the row's own destination).
    virtual void cmdShpSet_Click();
    // 出荷登録: message 22 on an empty grid; else every row goes through the
    // registration run (SC030111EntryRegist.cpp), and a run that leaves no
    // row closes the list back to the search screen.
    virtual void cmdRegist_Click();
    // 行複写 and 行削除, the split deliveries (SC030111EntrySplit.cpp).
    // 行複写: message 22 on an empty grid, the single-selection check, and
    // for an order of the basic method "選択されたデータは基本方式の為、
    // 行複写はできません"; else CopyGridRow.
    virtual void cmdAddRow_Click();
    // 行削除: message 22 on an empty grid, the single-selection check, then
    // DeleteGridRow.
    virtual void cmdDelRow_Click();
    // The active row copied below itself as a part delivery not yet saved
    // (no ShpSubNo, instruction 0) that takes the order line's instruction
    // no row of the list plans yet; the copy becomes the active row and the
    // one row chosen, so the buttons and 出荷登録 act on it. Only the grid
    // changes: the registration run inserts the copy.
    void CopyGridRow();
    // The active row removed when it is a part delivery with instruction
    // and quantity 0: message 73 for any other row and while a copy made
    // from it is not saved, 72 when no other saved line of its order line
    // is listed; for a line with a due-date answer the user confirms. Its
    // share (column 18) goes to the next row of the same order line. A
    // saved row's line is deleted first (DeleteCopiedShipmentRecord); a
    // refused delete keeps the row.
    void DeleteGridRow();

    // Whether row `row` may be edited (IsEditableEntryRow of its columns 5
    // and 10).
    bool RowIsEditable(int row);

protected:
    // Esc presses 戻　る, the list's cancel button.
    void reject() override;
    // The change event's arrival date: the order's destination, none when
    // it is blank (OrderDestinationArrivalDate).
    std::string ChangeEventArrivalDate(const std::string& shipYmd) override;
    // Leaving a changed ship date: the row's own destination by
    // AddPayNeedDays (a live customer and a live destination).
    std::string LeaveCellArrivalDate(const std::string& shpDate, int row) override;

private:
    // The settings of a row whose line may not be changed, again on a row
    // just rebuilt.
    void LockBasicMethodRow(int row);
};
