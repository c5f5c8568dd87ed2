#pragma once

#include <QApplication>

#include <memory>

class QTranslator;

// The desktop program's application object. Every exception that escapes an
// event handler or slot is caught at event dispatch and handed to the global
// failure handler of the logging module; without one, the message is shown
// and the program ends.
class TDorvApplication : public QApplication
{
    Q_OBJECT
public:
    TDorvApplication(int &argc, char **argv);
    ~TDorvApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own texts (the buttons of its dialogs, the file dialog) in
    // Portuguese: pt_BR becomes the default locale and Qt's qtbase pt_BR
    // catalogue (Debian's qt6-translations-l10n) is loaded into the
    // translator given and installed. False when the catalogue is missing.
    static bool TraduzirQt(QTranslator &tradutor);

private:
    void DefaultHandler(std::exception_ptr e);

    // From the start: a message shown before the main window speaks
    // Portuguese too.
    std::unique_ptr<QTranslator> FTradutorQt;
};
