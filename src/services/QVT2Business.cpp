#include "QVT2Business.h"

#include "persistence/DAOFacade.h"

void TQVT2Business::CloseDatabase()
{
    DAOFacade().CloseDatabase();
}

void TQVT2Business::OpenDatabase()
{
    DAOFacade().OpenDatabase();
}
