/*
 * Tests the wizard's fourth page, where a Tetron table and the interpretation texts for each
 * analysis type are chosen. Each test starts from a copy of the demonstration Tetron database that
 * has two extra tables without chain tetrons. The fixture saves an examinee with no stored table,
 * opens the add-test wizard and finds the page's widgets by object name. Alerts go to a scripted
 * presenter, so tests can read them instead of seeing message boxes. Exceptions raised by page
 * actions are collected, and TearDown fails the test if there are any.
 */
#include "JanelasTeste.h"

#include "../persistence/ArvoreDeTeste.h"
#include "../results/ResultadosTeste.h"

#include "core/General.h"
#include "core/LoggerDataModule.h"
#include "model/Interpretacao.h"
#include "results/Diagnostico.h"
#include "results/Impressao.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso4.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The note the page must show word for word when T13 is chosen, because T13 has a note of its own.
const QString kNotaT13 = QStringLiteral(
    "Os tetrons referentes aos traçados (cinetogramas) Cadeias Verticais, não são apresentados, pois no estudo de "
    "padronização da tabela de Motoristas da cidade de São Paulo - Sexo Masculino (2002), eles não foram aplicados.");

// The demonstration tetron database plus two tables without the chains: T13,
// which has a note of its own, and X99, which has none.
QString BancoComTabelasSemCadeias(const QString &pasta)
{
    // The copy goes into the fixture's temporary folder, so every test gets a fresh database and
    // the demonstration file is never written.
    const QString arquivo = pasta + QStringLiteral("/Tetrons.dat");
    QFile::copy(BancoTetronsDemonstracao(), arquivo);
    // Read and write for the owner, so the inserts below can write to the copy whatever
    // permissions the source file had.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    {
        // A named connection leaves Qt's default connection alone for the code under test.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("passo4"));
        db.setDatabaseName(arquivo);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        // Each extra table gets a TabTetrons row captioned "Sem cadeias <code>". It also gets
        // every DEM tetron except those of Tipo 'CA', which are the chains the header comment
        // speaks of.
        for (const char *tabela : {"T13", "X99"}) {
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO TabTetrons VALUES ('%1', 'Sem cadeias %1')").arg(QLatin1String(tabela))));
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Tetrons (Tabela, Variavel, Tipo, SubTipo, Mao, Fx_Inicial, Fx_Final, "
                                              "Tetron) SELECT '%1', Variavel, Tipo, SubTipo, Mao, Fx_Inicial, Fx_Final, Tetron "
                                              "FROM Tetrons WHERE Tabela = 'DEM' AND Tipo <> 'CA'")
                                   .arg(QLatin1String(tabela))))
                << q.lastError().text().toStdString();
        }
        // The QSqlDatabase handle must go out of scope before removeDatabase. Otherwise Qt reports
        // that the connection is still in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("passo4"));
    return arquivo;
}

class FrmPasso4Test : public ::testing::Test
{
protected:
    // FPasta is declared before FInstalacao, so the temporary folder already exists when the
    // database is built in it.
    FrmPasso4Test()
        : FInstalacao(BancoComTabelasSemCadeias(FPasta.path()))
    {
    }

    void SetUp() override
    {
        // The presenter records each message (text, type, default button), and the tests assert on
        // these records.
        Mensagens = &InstallScriptedPresenter();
        // An exception of a page action would otherwise open a message box.
        SetAppExceptionHandler([this](QObject *, std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                Excecoes << QString::fromUtf8(x.what());
            }
        });
        // The examinee is saved with an empty table ID, so the page opens with no stored table,
        // and LoadCandidato can later read back what the page stored.
        Candidato = arvore::NovoCandidato();
        arvore::MarcarAvaliacao(*Candidato->GetAvaliacao());
        Candidato->GetAvaliacao()->SetTabelaTetronID(QString());
        TQVT2Business::SaveCandidato(*Candidato);
        Wizard = std::make_unique<TfrmAdicionarTeste>(*Candidato);
        // Page index 3 is the fourth page. The cast fails, and the test stops, if that page is not
        // a TfrmPasso4.
        Passo4 = qobject_cast<TfrmPasso4 *>(Wizard->Pagina(3));
        ASSERT_NE(Passo4, nullptr);
        Tabelas = Passo4->findChild<QTreeWidget *>(QStringLiteral("lvTabelasTetrons"));
        Tipos = Passo4->findChild<QTreeWidget *>(QStringLiteral("lvTipoAnalise"));
        Editor = Passo4->findChild<QPlainTextEdit *>(QStringLiteral("txtInterpretacao"));
        Contador = Passo4->findChild<QLabel *>(QStringLiteral("lblNumCarac"));
        Nota = Passo4->findChild<QLabel *>(QStringLiteral("lblTetronsNaoEncontrados"));
        Faltantes = Passo4->findChild<QLineEdit *>(QStringLiteral("txtTetronsNaoEncontrados"));
        Dados = Passo4->findChild<QLabel *>(QStringLiteral("imgAreaDados"));
    }

    void TearDown() override
    {
        // The wizard is destroyed while the collecting handler is still set, so exceptions thrown
        // during its destruction are still counted.
        Wizard.reset();
        SetAppExceptionHandler({});
        EXPECT_TRUE(Excecoes.isEmpty()) << Excecoes.join(QLatin1Char('\n')).toStdString();
    }

    // Table rows read "<code> - <caption>", e.g. "T13 - Sem cadeias T13". The trailing " - " keeps
    // one code from matching a longer code that starts with it. A missing row records a failure
    // and yields nullptr.
    QTreeWidgetItem *LinhaTabela(const QString &codigo) const
    {
        for (int i = 0; i < Tabelas->topLevelItemCount(); ++i)
            if (Tabelas->topLevelItem(i)->text(0).startsWith(codigo + QStringLiteral(" - ")))
                return Tabelas->topLevelItem(i);
        ADD_FAILURE() << "no row for " << codigo.toStdString();
        return nullptr;
    }

    // The type is 1-based as in the tests: EscolherTipo(1) selects top-level item 0.
    void EscolherTipo(int tipo) { Tipos->setCurrentItem(Tipos->topLevelItem(tipo - 1)); }

    QString Interpretacao(TCandidato &c, TTipoDeInterpretacao tipo) const
    {
        const TInterpretacao *i = c.GetAvaliacao()->GetInterpretacoes().FindInterpretacaoPeloTipo(tipo);
        // "<nenhuma>" marks a missing interpretation, so a comparison failure shows absence
        // instead of an empty string.
        return i ? i->GetDescricao() : QStringLiteral("<nenhuma>");
    }

    QTemporaryDir FPasta;
    TInstalacaoResultados FInstalacao;
    TScriptedMessagePresenter *Mensagens = nullptr;
    QStringList Excecoes;
    std::unique_ptr<TCandidato> Candidato;
    std::unique_ptr<TfrmAdicionarTeste> Wizard;
    TfrmPasso4 *Passo4 = nullptr;
    QTreeWidget *Tabelas = nullptr;
    QTreeWidget *Tipos = nullptr;
    QPlainTextEdit *Editor = nullptr;
    QLabel *Contador = nullptr;
    QLabel *Nota = nullptr;
    QLineEdit *Faltantes = nullptr;
    QLabel *Dados = nullptr;
};

} // namespace

TEST_F(FrmPasso4Test, WithoutAStoredTableAnAnalysisTypeOnlyAlertsAndPrintingSaysChooseATable)
{
    // The page lists the DEM table plus the two added ones, with none selected because no table is
    // stored.
    Passo4->FormActivate();
    EXPECT_EQ(Tabelas->topLevelItemCount(), 3);
    EXPECT_EQ(Tabelas->currentItem(), nullptr);
    EXPECT_EQ(Tabelas->headerItem()->text(0), QStringLiteral("Tabelas de Tetrons"));
    EXPECT_EQ(Tipos->topLevelItem(5)->text(0), QStringLiteral("Impulsividade - Rigidez"));

    // With no table chosen, picking an analysis type raises one alert and nothing else. The editor
    // stays hidden, no icon appears, and neither a table nor an interpretation is stored.
    EscolherTipo(2);
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto, QStringLiteral("Selecione uma Tabela de Tetrons."));
    EXPECT_EQ(Mensagens->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);
    EXPECT_TRUE(Editor->isHidden());
    EXPECT_TRUE(Tipos->topLevelItem(1)->icon(0).isNull());
    EXPECT_TRUE(Candidato->GetAvaliacao()->GetTabelaTetronID().isEmpty());
    EXPECT_EQ(Candidato->GetAvaliacao()->GetInterpretacoes().GetCount(), 0);

    QString texto;
    // Answers every modal dialog the print opens: it keeps a QMessageBox's text and rejects the
    // dialog, so the test never blocks.
    TRespondeModais respostas([&](QDialog *d) {
        if (auto *m = qobject_cast<QMessageBox *>(d))
            texto = m->text();
        d->reject();
    });
    Passo4->PrintReport();
    EXPECT_EQ(texto, QStringLiteral("Escolha uma Tabela de Tetrons para Ver o Resultado da Mensuração!"));
    // The count is still 1 from the alert above, which shows the print warning did not go through
    // the presenter.
    EXPECT_EQ(Mensagens->Mensagens().size(), 1u); // a plain box, not MyMessageDlg
}

TEST_F(FrmPasso4Test, ATableChoiceIsStoredAndTheNotesOfMissingTetronsFollowTheTable)
{
    Passo4->FormActivate();
    // Choosing a row stores its code in the database at once, and the icon marks the chosen row.
    Tabelas->setCurrentItem(LinhaTabela(QStringLiteral("T13")));
    EXPECT_FALSE(Tabelas->currentItem()->icon(0).isNull());
    EXPECT_EQ(TQVT2Business::LoadCandidato(Candidato->GetID())->GetAvaliacao()->GetTabelaTetronID(), QStringLiteral("T13"));

    EscolherTipo(1);
    // Type 1 with T13 shows the data picture, T13's own note and the missing variables, which
    // include the chains.
    EXPECT_FALSE(Dados->pixmap().isNull());
    EXPECT_FALSE(Nota->isHidden());
    EXPECT_EQ(Nota->text(), kNotaT13);
    EXPECT_TRUE(Faltantes->text().contains(QStringLiteral("Cadeias"))) << Faltantes->text().toStdString();

    // Another table clears the analysis and hides the notes.
    Tabelas->setCurrentItem(LinhaTabela(QStringLiteral("X99")));
    EXPECT_EQ(Tipos->currentItem(), nullptr);
    EXPECT_TRUE(Nota->isHidden());
    // The icon leaves the previous table's row.
    EXPECT_TRUE(LinhaTabela(QStringLiteral("T13"))->icon(0).isNull());
    EscolherTipo(1);
    // X99 has no note of its own, so the note is the generic one naming the table's code and
    // caption.
    EXPECT_EQ(Nota->text(), QStringLiteral("* Variáveis não encontradas na tabela de Tetrons X99 - Sem cadeias X99"));

    // A table with every tetron has no note.
    Tabelas->setCurrentItem(LinhaTabela(QStringLiteral("DEM")));
    EscolherTipo(1);
    EXPECT_TRUE(Nota->isHidden());
    EXPECT_TRUE(Faltantes->isHidden());

    // Opening the page again selects the stored table.
    Passo4->FormActivate();
    ASSERT_NE(Tabelas->currentItem(), nullptr);
    EXPECT_TRUE(Tabelas->currentItem()->text(0).startsWith(QStringLiteral("DEM - ")));
    EXPECT_TRUE(Mensagens->Mensagens().empty());
}

TEST_F(FrmPasso4Test, TheInterpretationCounterLimitAndTextsPerType)
{
    Passo4->FormActivate();
    Tabelas->setCurrentItem(LinhaTabela(QStringLiteral("DEM")));
    EscolherTipo(1);
    EXPECT_EQ(Passo4->findChild<QLabel *>(QStringLiteral("lblTipoInterpretacao"))->text(), QStringLiteral("Tônus Vital"));
    // The limit is 180 characters per interpretation.
    EXPECT_EQ(Contador->text(), QStringLiteral("0 de 180 caracteres"));
    Editor->setFocus();
    QTest::keyClick(Editor, Qt::Key_A);
    EXPECT_EQ(Contador->text(), QStringLiteral("1 de 180 caracteres"));
    // One 'a' plus 199 'b' tries 200 characters; the editor keeps the first 180, so the stored
    // text is 'a' followed by 179 'b'.
    QTest::keyClicks(Editor, QString(199, QLatin1Char('b')));
    EXPECT_EQ(Editor->toPlainText().size(), 180);
    EXPECT_EQ(Contador->text(), QStringLiteral("180 de 180 caracteres"));
    const QString primeiro = QStringLiteral("a") + QString(179, QLatin1Char('b'));
    EXPECT_EQ(Interpretacao(*Candidato, TTipoDeInterpretacao::TonusVital), primeiro);

    // Each type keeps its own text, so type 3 opens empty and switching back to type 1 restores
    // its 180 characters.
    EscolherTipo(3);
    EXPECT_EQ(Editor->toPlainText(), QString());
    // Typed keys are plain ASCII here; accents come in as a paste would.
    QTest::keyClicks(Editor, QStringLiteral("Rea"));
    Editor->insertPlainText(QStringLiteral("ção adequada"));
    EscolherTipo(1);
    EXPECT_EQ(Editor->toPlainText(), primeiro);
    EXPECT_EQ(Contador->text(), QStringLiteral("180 de 180 caracteres"));

    // The save and load round trip shows that both texts, accents included, reach the database.
    TQVT2Business::SaveCandidato(*Candidato);
    auto lido = TQVT2Business::LoadCandidato(Candidato->GetID());
    EXPECT_EQ(Interpretacao(*lido, TTipoDeInterpretacao::TonusVital), primeiro);
    EXPECT_EQ(Interpretacao(*lido, TTipoDeInterpretacao::ReacaoVivencial), QStringLiteral("Reação adequada"));
}

TEST_F(FrmPasso4Test, AHiddenPagePrintsTheRecordSheetAndThePageSavesItAsPdf)
{
    // The table is set directly, so the record sheet can be printed for the reloaded examinee
    // without opening the page.
    Candidato->GetAvaliacao()->SetTabelaTetronID(QStringLiteral("DEM"));
    TQVT2Business::SaveCandidato(*Candidato);
    auto carregado = TQVT2Business::LoadCandidato(Candidato->GetID());

    const QString arquivo = FPasta.filePath(QStringLiteral("folha.pdf"));
    {
        TfrmPasso4 oculta;
        // The print factory is replaced, so the sheet goes to a PDF file instead of a printer
        // dialog.
        oculta.SetFabricaImpressao([&](QWidget *) { return std::make_unique<TImpressaoPdf>(arquivo); });
        oculta.PrintReportCandidato(*carregado);
        EXPECT_FALSE(oculta.isVisible());
        EXPECT_FALSE(oculta.findChild<QLabel *>(QStringLiteral("imgCabecalho"))->pixmap().isNull());
    }
    QByteArray texto;
    // pdftotext must be on the PATH; "-" sends the extracted text to standard output, where it is
    // captured in texto.
    ASSERT_EQ(Executar(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")}, &texto), 0);
    EXPECT_TRUE(QString::fromUtf8(texto).contains(QStringLiteral("João D'Ávila"))) << texto.toStdString();

    // The file name is the examinee's name, " - " and a date.
    EXPECT_EQ(TfrmPasso4::NomeArquivoPdf(*Candidato), QStringLiteral("João D'Ávila - 2023-05-10.pdf"));
    Candidato->SetNome(QStringLiteral("Ana/Maria: \"teste\""));
    // Characters not allowed in file names become '_': "Ana/Maria: \"teste\"" gives "Ana_Maria_
    // _teste_", and the space after the colon stays.
    EXPECT_EQ(TfrmPasso4::NomeArquivoPdf(*Candidato), QStringLiteral("Ana_Maria_ _teste_ - 2023-05-10.pdf"));
    const QString pelaPagina = FPasta.filePath(QStringLiteral("pagina.pdf"));
    EXPECT_TRUE(Passo4->SalvarPdf(pelaPagina));
    // More than 1000 bytes is taken as a written document, not an empty file.
    EXPECT_GT(QFileInfo(pelaPagina).size(), 1000);
}
