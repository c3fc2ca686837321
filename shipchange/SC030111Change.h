// SC030111 in the change program: the shipped lines of the search, each to
// be cancelled (取消) or cancelled and shipped again (変更) by 確　定.
#pragma once

#include "ShipListScreen.h"

class SC030111Change : public ShipListScreen {
public:
    explicit SC030111Change(QWidget* parent = nullptr);

    void InitListScreen() override;
    void LoadShipmentList() override;
    void RefreshRowFromDetail(std::int16_t row) override;
    void ReadGridRow(std::int16_t row) override;
    void cmdDetail_Click() override;
    void cmdCancel_Click() override;
    void spdDetail_Change(int col, int row) override;

    // The confirm run of the selected rows.
    void RunConfirm();

protected:
    void OnBackButton() override;
};
