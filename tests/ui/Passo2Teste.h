#pragma once

// Step 2 of a test wizard opened on an examinee, as the step tests use it.

#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso2.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// The wizard on the examinee, step 2 active, the scanner search ended.
inline TfrmPasso2 &AbrirNoPasso2(std::unique_ptr<TfrmAdicionarTeste> &wizard, TCandidato &candidato)
{
    wizard = std::make_unique<TfrmAdicionarTeste>(candidato);
    auto *p = static_cast<TfrmPasso2 *>(wizard->Pagina(1));
    if (p->ProcurandoScanners()) {
        QSignalSpy spy(p, &TfrmPasso2::ScannersListados);
        EXPECT_TRUE(spy.wait(30000));
    }
    p->FormActivate();
    return *p;
}
