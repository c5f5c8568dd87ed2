#include "InstalacaoNegocio.h"

#include "persistence/ArvoreDeTeste.h"
#include "persistence/ConfiguracaoBanco.h"
#include "persistence/ServidorDeTeste.h"

#include "model/Candidato.h"
#include "services/QVT2Business.h"

#include <gtest/gtest.h>

using namespace arvore;

namespace {

// Two computers of a clinic on one server: the program's facade is the
// first; the second, with its own connection, takes its place while it acts.
class ServidorNegocioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DORV_SOMENTE_SERVIDOR();
        DAOFacade();
        FOutro = CriarDAOFacadeServidor(TConfiguracaoBanco::Ler(I.Ini), I.Imagens, I.Tetrons);
    }

    // Runs the steps as the second computer.
    template <typename F>
    void NoOutro(F &&passos)
    {
        FOutro = TrocarDAOFacade(std::move(FOutro));
        try {
            passos();
        } catch (...) {
            FOutro = TrocarDAOFacade(std::move(FOutro));
            throw;
        }
        FOutro = TrocarDAOFacade(std::move(FOutro));
    }

    int Contar(const QString &sql) { return TRawDb(I.Banco).Scalar(sql).toInt(); }

    TInstalacaoNegocio I;
    std::unique_ptr<TDAOFacade> FOutro;
};

TEST_F(ServidorNegocioTest, TheSecondOfTwoSavesOfTheSameExamineeIsRefusedAndKeepsWhatWasTyped)
{
    auto guardado = NovoCandidato(QStringLiteral("Zélia"));
    TQVT2Business::SaveCandidato(*guardado);
    const int32_t id = guardado->GetID();

    std::unique_ptr<TCandidato> aqui = TQVT2Business::LoadCandidato(id);
    std::unique_ptr<TCandidato> la;
    NoOutro([&] {
        la = TQVT2Business::LoadCandidato(id);
        la->SetProfissao(QStringLiteral("Engenheira"));
        TQVT2Business::SaveCandidato(*la);
    });

    aqui->SetProfissao(QStringLiteral("Professora"));
    aqui->GetAvaliacao()->SetObservacao(QStringLiteral("digitado aqui"));
    EXPECT_EQ(MensagemDe<ECandidatoAlteradoPorOutro>([&] { TQVT2Business::SaveCandidato(*aqui); }),
              QStringLiteral("O avaliando [Zélia] foi alterado em outro computador depois de aberto aqui. Nada foi gravado e o que foi "
                             "digitado continua na tela: anote as alterações, feche e abra o avaliando novamente para ver a versão "
                             "gravada e salvá-las sobre ela."));
    EXPECT_EQ(aqui->GetProfissao(), QStringLiteral("Professora"));
    EXPECT_EQ(aqui->GetAvaliacao()->GetObservacao(), QStringLiteral("digitado aqui"));
    EXPECT_EQ(TRawDb(I.Banco).Scalar(QStringLiteral("SELECT Profissao FROM Candidato WHERE ID = %1").arg(id)).toString(),
              QStringLiteral("Engenheira"));
    // Refused again until it is read anew; then the save goes through.
    EXPECT_THROW(TQVT2Business::SaveCandidato(*aqui), ECandidatoAlteradoPorOutro);
    aqui = TQVT2Business::LoadCandidato(id);
    aqui->SetProfissao(QStringLiteral("Professora"));
    TQVT2Business::SaveCandidato(*aqui);
    EXPECT_EQ(TRawDb(I.Banco).Scalar(QStringLiteral("SELECT Profissao FROM Candidato WHERE ID = %1").arg(id)).toString(),
              QStringLiteral("Professora"));

    // The other computer's tree is the older one now, for saves and deletes.
    la->SetProfissao(QStringLiteral("Médica"));
    NoOutro([&] {
        EXPECT_THROW(TQVT2Business::SaveCandidato(*la), ECandidatoAlteradoPorOutro);
        EXPECT_THROW(TQVT2Business::DeleteCandidato(*la), ECandidatoAlteradoPorOutro);
    });
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Candidato WHERE ID = %1").arg(id)), 1);
}

TEST_F(ServidorNegocioTest, ExamineesTheOtherComputerAddsShowWhenTheListIsReadAgain)
{
    TCandidatos antes;
    DAOFacade().FindCandidatosAll(antes, 0, 0);
    NoOutro([&] {
        auto novo = NovoCandidato(QStringLiteral("Adicionado lá"));
        TQVT2Business::SaveCandidato(*novo);
    });
    TCandidatos depois;
    DAOFacade().FindCandidatosAll(depois, 0, 0);
    ASSERT_EQ(depois.GetCount(), antes.GetCount() + 1);
    bool achado = false;
    for (int i = 0; i < depois.GetCount(); ++i)
        achado = achado || depois.GetItems(i)->GetNome() == QStringLiteral("Adicionado lá");
    EXPECT_TRUE(achado);
}

} // namespace
