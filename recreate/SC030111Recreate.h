// SC030111 in the re-creation program: the shipped lines of the search,
// shown for viewing only, whose EDI output 再作成 writes once more
// (bRecreateRun.h). Every cell stays locked and every row in the state
// "0"; 詳　細 (or Enter, or a double-click) opens the detail screen read-only.
#pragma once

#include "ShipListScreen.h"

class SC030111Recreate : public ShipListScreen {
public:
    explicit SC030111Recreate(QWidget* parent = nullptr);

    void InitListScreen() override;
    void LoadShipmentList() override;
    void RefreshRowFromDetail(std::int16_t row) override;
    // The row into RowValues; a row in the state "0" sets ShpInfProcKind to
    // 1, the kind of a first registration.
    void ReadGridRow(std::int16_t row) override;
    void cmdDetail_Click() override;
    // 再作成: message 22 without a selected row, else the run under the
    // hourglass.
    void cmdCancel_Click() override;
    // Enter opens the detail screen of the active row; no other key does
    // anything here (Delete empties no cell).
    void spdDetail_KeyDown(int& keyCode, int shift) override;

    // Asks whether shipment information is written too, writes the selected
    // rows' records, shows the count of rows in 件数 and the result box.
    // True when every selected row was written.
    bool RecreateSelectedRows();
};
