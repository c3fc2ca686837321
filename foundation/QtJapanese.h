// Qt's own texts in Japanese: the standard buttons of the message boxes
// (はい, いいえ, キャンセル, OK), the input box, the file and print
// dialogs, the print preview and the text boxes' context menus. Every
// program loads them at start-up, before its first window or box.
#pragma once

// Installs Qt's Japanese translations from the Qt installation's
// translations folder (Debian: qt6-translations-l10n). False when they are
// not there: Qt's texts then stay English and everything works as before.
bool LoadQtJapanese();
