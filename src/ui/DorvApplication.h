#pragma once

#include <QApplication>

// The desktop program's application object. Every exception that escapes an
// event handler or slot is caught at event dispatch and handed to the global
// failure handler of the logging module; without one, the message is shown
// and the program ends.
class TDorvApplication : public QApplication
{
    Q_OBJECT
public:
    TDorvApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void DefaultHandler(std::exception_ptr e);
};
