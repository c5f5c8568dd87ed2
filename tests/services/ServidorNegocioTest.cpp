#include "InstalacaoNegocio.h"

#include "persistence/ArvoreDeTeste.h"
#include "persistence/ConfiguracaoBanco.h"
#include "persistence/ServidorDeTeste.h"

#include "model/Candidato.h"
#include "services/QVT2Business.h"

#include <QFile>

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

// A sheet's image goes to the server with its row; this computer's copy is
// only a cache, fetched again whenever it is missing or differs.
TEST_F(ServidorNegocioTest, SheetImagesLiveInTheServerAndTheFolderIsOnlyACache)
{
    auto c = NovoCandidato(QStringLiteral("Imagens"));
    TFolhaDeTeste *folha = NovaFolha(*c->GetAvaliacao(), TTipoFolha::Cadeias, 4321);
    const QString nome = folha->GetNomeArquivo();
    // Every byte value, the zero among them, survives the trip.
    QByteArray original;
    for (int i = 0; i < 512; ++i)
        original.append(static_cast<char>(i % 256));
    I.CriarImagem(nome, original);
    TQVT2Business::SaveCandidato(*c);
    const int32_t id = c->GetID();
    const QString noServidor = QStringLiteral("SELECT Dados FROM ImagemFolha WHERE Folha_ID = %1").arg(folha->GetID());
    EXPECT_EQ(TRawDb(I.Banco).Scalar(noServidor).toByteArray(), original);

    const QString caminho = I.Imagens + QLatin1Char('/') + nome;
    for (const QByteArray &local : {QByteArray(), QByteArrayLiteral("outra imagem"), original.left(100)}) {
        SCOPED_TRACE(local.size());
        QFile::remove(caminho);
        if (!local.isNull())
            I.CriarImagem(nome, local);
        TQVT2Business::LoadCandidato(id);
        EXPECT_EQ(ReadFileBytes(caminho), original);
    }
    // Nothing but the image is left in the folder (no temporary files).
    EXPECT_EQ(I.ArquivosDeImagem().keys(), QStringList{nome});

    // A sheet captured again replaces the server's image on the next save.
    std::unique_ptr<TCandidato> aberto = TQVT2Business::LoadCandidato(id);
    I.CriarImagem(nome, QByteArrayLiteral("capturada de novo"));
    aberto->SetProfissao(QStringLiteral("Outra"));
    TQVT2Business::SaveCandidato(*aberto);
    EXPECT_EQ(TRawDb(I.Banco).Scalar(noServidor).toByteArray(), QByteArrayLiteral("capturada de novo"));

    // A deleted sheet takes its image with it.
    aberto->GetAvaliacao()->GetFolhasDeTeste().GetItems(0)->Delete();
    TQVT2Business::SaveCandidato(*aberto);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ImagemFolha")), 0);
    EXPECT_FALSE(I.ExisteImagem(nome));
}

// A save refused for any reason leaves no image of it on the server.
TEST_F(ServidorNegocioTest, ARefusedSaveSendsNoImage)
{
    auto guardado = NovoCandidato(QStringLiteral("Recusado"));
    TQVT2Business::SaveCandidato(*guardado);
    std::unique_ptr<TCandidato> aqui = TQVT2Business::LoadCandidato(guardado->GetID());
    NoOutro([&] {
        std::unique_ptr<TCandidato> la = TQVT2Business::LoadCandidato(guardado->GetID());
        la->SetProfissao(QStringLiteral("Engenheira"));
        TQVT2Business::SaveCandidato(*la);
    });
    TFolhaDeTeste *folha = NovaFolha(*aqui->GetAvaliacao(), TTipoFolha::Lineogramas, 99);
    I.CriarImagem(folha->GetNomeArquivo());
    EXPECT_THROW(TQVT2Business::SaveCandidato(*aqui), ECandidatoAlteradoPorOutro);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ImagemFolha")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM FolhaDeTeste WHERE NumeroFolha = 99")), 0);
}

} // namespace
