// The status bar of a screen: panels addressed by key ("MSG", "USERID",
// "DATE"), the first one stretching.
#pragma once

#include <QLabel>
#include <QStatusBar>

#include <map>
#include <string>
#include <vector>

class StatusPanels : public QStatusBar {
public:
    explicit StatusPanels(const std::vector<std::string>& keys, QWidget* parent = nullptr)
        : QStatusBar(parent)
    {
        setSizeGripEnabled(false);
        bool first = true;
        for (const std::string& key : keys) {
            auto* label = new QLabel(this);
            label->setObjectName(QString::fromStdString("panel" + key));
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            // Room around the text, so a panel's text never meets its frame.
            label->setMargin(2);
            label->setMinimumWidth(first ? 200 : 90);
            addPermanentWidget(label, first ? 1 : 0);
            panels_[key] = label;
            first = false;
        }
    }
    void SetText(const std::string& key, const std::string& text)
    {
        if (auto it = panels_.find(key); it != panels_.end())
            it->second->setText(QString::fromStdString(text));
    }
    QLabel* Panel(const std::string& key) const
    {
        auto it = panels_.find(key);
        return it == panels_.end() ? nullptr : it->second;
    }
    std::string Text(const std::string& key) const
    {
        auto it = panels_.find(key);
        return it == panels_.end() ? std::string() : it->second->text().toStdString();
    }

private:
    std::map<std::string, QLabel*> panels_;
};
