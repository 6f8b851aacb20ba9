// The program: the application titled "Quorvald Editor" and its one window, working on the save slots in the
// folder it was started from.

#include "editor/Unit1.h"
#include "platform/Application.h"
#include "platform/QtFileServices.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    QtFileServices files;
    TForm1 form(files);
    QObject::connect(&form, &TForm1::programEnded, &application, &QCoreApplication::quit, Qt::DirectConnection);
    form.show();
    return application.exec();
}
