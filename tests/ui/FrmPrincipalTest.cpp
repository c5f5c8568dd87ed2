/*
 * Drives the main window over the demonstration data that TInstalacaoNegocio installs. The tests
 * cover the examinee grid and its filters and searches, the group tree with adding, renaming,
 * deleting and drag-and-drop, the Delete key and context menu, opening the wizard, the CPF notice
 * and a failing listing. The fixture turns animations off, shows the window and waits for the
 * first status panel to show the root path before each test. Messages go to a scripted presenter,
 * and modal dialogs are answered by TRespondeModais callbacks. Two tests without the fixture start
 * the window against a local update server and check that the start-up update check leaves the
 * window usable.
 */
#include "JanelasTeste.h"
#include "PublicacaoAtualizacao.h"
#include "ServidorLocal.h"

#include "../persistence/ArvoreDeTeste.h"
#include "../persistence/PersistenceTestSupport.h"
#include "../services/InstalacaoNegocio.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/Grupo.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/principal/FrmMensagemCPF.h"
#include "ui/aplicacao/ControlesTeclado.h"
#include "ui/principal/FrmPrincipal.h"
#include "ui/ajuda/FrmVideos.h"
#include "ui/aplicacao/VerInfo.h"
#include "ui/atualizacao/WebUpdate.h"
#include "ui/principal/GridCandidatos.h"

#include <QSignalSpy>
#include <QCheckBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

class FrmPrincipalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the window is built, so messages raised during its start-up are
        // recorded too.
        FPresenter = &InstallScriptedPresenter();
        // Without animations, panels open and close at once, so a check right after a click sees
        // the final state.
        TfrmPrincipal::SetAnimacoes(false);
        FJanela = std::make_unique<TfrmPrincipal>();
        FJanela->show();
        // The root path "\QVT" in panel 0 is what the tests wait for before touching the window.
        // If it never appears, Esperar gives up and the test stops.
        ASSERT_TRUE(Esperar([this] { return FJanela->PainelStatus(0)->text() == QStringLiteral("\\QVT"); }));
    }

    void TearDown() override { FJanela.reset(); }

    template <typename T>
    T *Controle(const char *nome) const
    {
        // A missing control records a failure naming it, and the call still returns, with nullptr.
        T *w = FJanela->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    QStringList Nomes() const
    {
        QStringList nomes;
        // Column 0 of each row, in the grid's display order, so the tests can assert both the
        // filter and the sort.
        const QAbstractItemModel *m = FJanela->Grid()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            nomes << m->index(i, 0).data().toString();
        return nomes;
    }

    // A new examinee with a valid record, filed under the group.
    int32_t NovoNoGrupo(const QString &nome, int32_t grupo)
    {
        // Saved with the group ID, so it appears when that group is selected. The returned ID is
        // the one assigned on save.
        auto c = arvore::NovoCandidato(nome);
        c->GetAvaliacao()->SetGrupo_ID(grupo);
        TQVT2Business::SaveCandidato(*c);
        return c->GetID();
    }

    // Adds a group under the selected one through the command bar.
    QTreeWidgetItem *AdicionarGrupo(QTreeWidgetItem *pai, const QString &nome)
    {
        // The new group goes under the current item, so the parent is selected first. It is then
        // found by name among the parent's children, because the tree keeps children sorted and
        // its position is not known.
        FJanela->Arvore()->setCurrentItem(pai);
        Controle<QPushButton>("btnAddNode")->click();
        Controle<QLineEdit>("edtNodeName")->setText(nome);
        Controle<QPushButton>("btnOk")->click();
        for (int i = 0; i < pai->childCount(); ++i)
            if (pai->child(i)->text(0) == nome)
                return pai->child(i);
        ADD_FAILURE() << "group not added: " << nome.toStdString();
        return nullptr;
    }

    QTreeWidgetItem *Raiz() const { return FJanela->Arvore()->topLevelItem(0); }

    // Read from the database, not the grid, so it shows what was actually stored.
    int32_t GrupoDoCandidato(int32_t id) { return TQVT2Business::LoadCandidato(id)->GetAvaliacao()->GetGrupo_ID(); }

    // Drags the examinee's data onto the tree's viewport and drops it at a
    // point, as the drag from the grid does. True when the drop was taken.
    bool Soltar(int32_t candidato, const QPoint &ponto)
    {
        QMimeData mime;
        // The payload is the examinee ID as decimal text, e.g. 2 becomes "2", under the grid's own
        // MIME type.
        mime.setData(TCandidatosModel::MimeCandidato, QByteArray::number(candidato));
        // The events go to the viewport, where a tree view handles drags.
        QWidget *alvo = FJanela->Arvore()->viewport();
        QDragEnterEvent entrar(ponto, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Enter, move, then drop, as in a real drag. The events are sent synchronously, so the
        // objects on the stack outlive their handling.
        QApplication::sendEvent(alvo, &entrar);
        QDragMoveEvent mover(ponto, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &mover);
        QDropEvent soltar(QPointF(ponto), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &soltar);
        return soltar.isAccepted();
    }

    QStringList NomesDosGruposNoBanco()
    {
        TGrupos grupos;
        // Every group in the database, the root and nested groups included.
        TQVT2Business::GetAllGrupos(grupos);
        QStringList nomes;
        for (int i = 0; i < grupos.GetCount(); ++i)
            nomes << grupos.GetItems(i)->GetNomeGrupo();
        return nomes;
    }

    // Declared first, so the installation exists before SetUp builds the window and outlives it.
    TInstalacaoNegocio FInstalacao;
    TScriptedMessagePresenter *FPresenter = nullptr;
    std::unique_ptr<TfrmPrincipal> FJanela;
};

TEST_F(FrmPrincipalTest, StartsOnTheDemonstrationDataWithTheGroupTreeAndStatusBar)
{
    // Alphabetical order with the first row selected. Exemplo 2 is dated 25/02/2016 and is not
    // complete.
    EXPECT_EQ(Nomes(), (QStringList{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2")}));
    EXPECT_EQ(FJanela->Grid()->LinhaSelecionada(), 0);
    EXPECT_EQ(FJanela->Grid()->model()->index(1, 0).data(TCandidatosModel::DataRole).toString(), QStringLiteral("25/02/2016"));
    EXPECT_FALSE(FJanela->Grid()->model()->index(1, 0).data(TCandidatosModel::CompletaRole).toBool());
    ASSERT_EQ(FJanela->Arvore()->topLevelItemCount(), 1);
    EXPECT_EQ(Raiz()->text(0), QStringLiteral("QVT"));
    EXPECT_EQ(FJanela->GrupoSelecionado(), nullptr);
    EXPECT_EQ(FJanela->PainelStatus(1)->text(), TfrmPrincipal::NomeFabricante);
    EXPECT_EQ(FJanela->PainelStatus(2)->text(), QStringLiteral("Dorv " DORV_VERSION));
    // Panel 0 holds the path, 1 the manufacturer, 2 the version and 3 the first credit.
    EXPECT_EQ(FJanela->PainelStatus(3)->text(), TfrmPrincipal::Creditos[0]);
    // At the default size every panel shows its text whole, and tells it
    // whole in its tooltip when narrower.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(FJanela->PainelStatus(i)->Inteiro()) << i << " " << FJanela->PainelStatus(i)->text().toStdString();
        EXPECT_EQ(FJanela->PainelStatus(i)->toolTip(), FJanela->PainelStatus(i)->text());
    }
    EXPECT_FALSE(FJanela->PainelGruposVisivel());

    // Shift+click on the status bar walks through the credits and wraps.
    for (int i = 1; i <= 5; ++i) {
        // With five credits, i % 5 brings the fifth shift-click back to Creditos[0].
        QTest::mouseClick(FJanela->PainelStatus(3), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(FJanela->PainelStatus(3)->text(), TfrmPrincipal::Creditos[i % 5]);
    }
    // A plain click does not advance the credits.
    QTest::mouseClick(FJanela->PainelStatus(3), Qt::LeftButton);
    EXPECT_EQ(FJanela->PainelStatus(3)->text(), TfrmPrincipal::Creditos[0]);
}

TEST_F(FrmPrincipalTest, StatusFiltersNeverLetBothBoxesGoAndOrderFollowsTheChoice)
{
    TRawDb db(FInstalacao.Banco);
    // Assessment 2 becomes complete ('C') and is dated 2015-01-10, so each status box and each
    // order gives a different listing.
    db.Exec(QStringLiteral("UPDATE Avaliacao SET Status = 'C', DataAplicacaoDoTeste = '2015-01-10 00:00:00' WHERE ID = 2"));
    auto *pendentes = Controle<QCheckBox>("chkPendentes");
    auto *finalizados = Controle<QCheckBox>("chkFinalizados");

    // Unchecking pending leaves only the complete Exemplo 2. The finished box is then locked
    // checked, so at least one status is always listed.
    pendentes->click();
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 2")});
    EXPECT_TRUE(finalizados->isChecked());
    EXPECT_FALSE(finalizados->isEnabled());
    // An assistive tool may still try to uncheck it directly.
    finalizados->setChecked(false);
    EXPECT_TRUE(finalizados->isChecked());
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 2")});

    // Checking pending again lists both and frees both boxes.
    pendentes->click();
    EXPECT_TRUE(pendentes->isEnabled());
    EXPECT_TRUE(finalizados->isEnabled());
    EXPECT_EQ(Nomes().size(), 2);

    // The same lock holds the other way: with finished off, only the pending Exemplo 1 remains and
    // pending is disabled.
    finalizados->click();
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 1")});
    EXPECT_FALSE(pendentes->isEnabled());
    finalizados->click();

    // Exemplo 2, now dated 2015-01-10, comes before Exemplo 1 in chronological order.
    Controle<QRadioButton>("radCronologica")->click();
    EXPECT_EQ(Nomes(), (QStringList{QStringLiteral("Exemplo 2"), QStringLiteral("Exemplo 1")}));
    Controle<QRadioButton>("radAlfabetica")->click();
    EXPECT_EQ(Nomes(), (QStringList{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2")}));
}

TEST_F(FrmPrincipalTest, EachSearchListsWhatItFindsAndClearingListsAllAgain)
{
    auto *buscar = Controle<QPushButton>("btnBuscar");
    auto *limpar = Controle<QPushButton>("btnLimparFiltro");
    // Search and clear start disabled because no search option is chosen yet.
    EXPECT_FALSE(buscar->isEnabled());
    EXPECT_FALSE(limpar->isEnabled());

    struct RCaso
    {
        const char *Opcao;
        std::function<void()> Digitar;
        QStringList Esperado;
    };
    auto *nome = Controle<QLineEdit>("edtBuscaNome");
    auto *numero = Controle<QLineEdit>("edtBuscaNumero");
    auto *data = Controle<QDateEdit>("edtBuscaData");
    const QStringList todos{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2")};
    // Each case picks an option, types into its input and searches. The name search matches part
    // of the name in any case ("exem" finds both), and an empty number lists everyone.
    const RCaso casos[] = {
        {"radNome", [&] { nome->setText(QStringLiteral("Exemplo 2")); }, {QStringLiteral("Exemplo 2")}},
        {"radNome", [&] { nome->setText(QStringLiteral("exem")); }, todos},
        {"radNome", [&] { nome->setText(QStringLiteral("Ninguém")); }, {}},
        // A sheet number of the second assessment; then an empty number falls through to all.
        {"radNumero", [&] { numero->setText(QStringLiteral("852959")); }, {QStringLiteral("Exemplo 2")}},
        {"radNumero", [&] { numero->clear(); }, todos},
        {"radData", [&] { data->setDate(QDate(2016, 2, 25)); }, todos},
        {"radData", [&] { data->setDate(QDate(2016, 2, 26)); }, {}},
    };
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Opcao);
        auto *opcao = Controle<QRadioButton>(caso.Opcao);
        opcao->click();
        EXPECT_TRUE(buscar->isEnabled());
        // Only the chosen option's input is shown.
        EXPECT_EQ(nome->isVisibleTo(FJanela.get()), opcao == Controle<QRadioButton>("radNome"));
        EXPECT_EQ(numero->isVisibleTo(FJanela.get()), opcao == Controle<QRadioButton>("radNumero"));
        EXPECT_EQ(data->isVisibleTo(FJanela.get()), opcao == Controle<QRadioButton>("radData"));
        caso.Digitar();
        buscar->click();
        EXPECT_TRUE(limpar->isEnabled());
        EXPECT_EQ(Nomes(), caso.Esperado);
    }
    // The number input takes digits only.
    numero->clear();
    // Letters and the dash are dropped: "8a5-2" becomes "852".
    QTest::keyClicks(numero, QStringLiteral("8a5-2"));
    EXPECT_EQ(numero->text(), QStringLiteral("852"));

    nome->setText(QStringLiteral("Exemplo 2"));
    // Clearing unchecks every option, disables both buttons, empties the boxes and lists everyone
    // again.
    limpar->click();
    for (const char *opcao : {"radNome", "radNumero", "radData"})
        EXPECT_FALSE(Controle<QRadioButton>(opcao)->isChecked()) << opcao;
    EXPECT_FALSE(buscar->isEnabled());
    EXPECT_FALSE(limpar->isEnabled());
    EXPECT_EQ(Nomes(), todos);
    // Nothing of the cleared filter stays in the search boxes.
    EXPECT_TRUE(nome->text().isEmpty());
    EXPECT_TRUE(numero->text().isEmpty());
}

// The picture buttons show a focus frame while the keyboard is on them.
TEST_F(FrmPrincipalTest, PictureButtonsShowWhereTheKeyboardIs)
{
    for (const char *nome : {"btnSair", "btnBuscar", "btnBackupGroup"}) {
        SCOPED_TRACE(nome);
        auto *b = Controle<QPushButton>(nome);
        // Enabled first, because btnBuscar starts disabled, and a disabled button cannot take
        // focus.
        b->setEnabled(true);
        // The pixel one in from the left edge at mid-height lies on the focus frame.
        auto moldura = [b] { return b->grab().toImage().pixelColor(1, b->height() / 2); };
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b->hasFocus());
        EXPECT_EQ(moldura(), TBotaoFigura::CorFoco());
        // Moving the focus away must remove the frame.
        Controle<QLineEdit>("edtBuscaNome")->setFocus(Qt::TabFocusReason);
        EXPECT_NE(moldura(), TBotaoFigura::CorFoco());
    }
}

// The side panel's entries: the caption is part of the entry, a click on it
// is a click on its button; the captions are whole at the panel's width.
TEST_F(FrmPrincipalTest, APanelEntryIsClickedByItsCaptionAndShowsItWhole)
{
    auto *manual = Controle<QPushButton>("btnManual");
    // The entry is the button's parent widget, which holds the button and its caption.
    QWidget *entrada = manual->parentWidget();
    QLabel *legenda = nullptr;
    for (QLabel *l : entrada->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Manual do Usuário"))
            legenda = l;
    ASSERT_NE(legenda, nullptr);
    QSignalSpy cliques(manual, &QPushButton::clicked);
    // The caption's centre is mapped into the entry's coordinates, because the click is sent to
    // the entry, not to the label.
    const QPoint naLegenda = legenda->mapTo(entrada, legenda->rect().center());
    QTest::mouseClick(entrada, Qt::LeftButton, {}, naLegenda);
    EXPECT_EQ(cliques.count(), 1);
    // The Manual button opens a help window. It is closed here so it does not outlive the test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmAjuda"))
            w->close();

    auto *backup = Controle<QPushButton>("btnBackup");
    for (QLabel *l : backup->parentWidget()->findChildren<QLabel *>()) {
        if (l->text() == QStringLiteral("Cópia de Segurança")) {
            // The longer caption wraps instead of being cut at the panel's width.
            EXPECT_TRUE(l->wordWrap());
        }
    }
}

TEST_F(FrmPrincipalTest, GroupsAreAddedRenamedAndTheRootListsOnlyItsOwnAssessments)
{
    // Opens the groups panel, which starts closed.
    Controle<QPushButton>("btnList")->click();
    EXPECT_TRUE(FJanela->PainelGruposVisivel());

    FJanela->Arvore()->setCurrentItem(Raiz());
    EXPECT_EQ(FJanela->GrupoSelecionado(), Raiz());
    // The root can get children but cannot be renamed or deleted.
    EXPECT_TRUE(Controle<QPushButton>("btnAddNode")->isVisibleTo(FJanela.get()));
    EXPECT_FALSE(Controle<QPushButton>("btnDeleteNode")->isVisibleTo(FJanela.get()));
    EXPECT_FALSE(Controle<QPushButton>("btnEditNode")->isVisibleTo(FJanela.get()));

    // A blank name leaves the edit open and adds nothing.
    Controle<QPushButton>("btnAddNode")->click();
    // The edit stays in add mode: a name of spaces only is refused, and Escape then cancels.
    EXPECT_EQ(FJanela->ModoEdicao(), TfrmPrincipal::ModoAdicionar);
    Controle<QLineEdit>("edtNodeName")->setText(QStringLiteral("   "));
    Controle<QPushButton>("btnOk")->click();
    EXPECT_EQ(FJanela->ModoEdicao(), TfrmPrincipal::ModoAdicionar);
    QTest::keyClick(Controle<QLineEdit>("edtNodeName"), Qt::Key_Escape);
    EXPECT_EQ(FJanela->ModoEdicao(), TfrmPrincipal::ModoNenhum);
    EXPECT_EQ(Raiz()->childCount(), 0);

    QTreeWidgetItem *turma = AdicionarGrupo(Raiz(), QStringLiteral("Turma B"));
    ASSERT_NE(turma, nullptr);
    AdicionarGrupo(Raiz(), QStringLiteral("Turma A"));
    // "Turma A" is added after "Turma B" and still comes first, because children are sorted by
    // name.
    EXPECT_EQ(Raiz()->child(0)->text(0), QStringLiteral("Turma A")) << "kept sorted";
    EXPECT_TRUE(NomesDosGruposNoBanco().contains(QStringLiteral("Turma B")));

    // Rename: the node, the database and the path follow.
    FJanela->Arvore()->setCurrentItem(turma);
    EXPECT_EQ(FJanela->PainelStatus(0)->text(), QStringLiteral("\\QVT\\Turma B"));
    Controle<QPushButton>("btnEditNode")->click();
    EXPECT_EQ(Controle<QLineEdit>("edtNodeName")->text(), QStringLiteral("Turma B"));
    Controle<QLineEdit>("edtNodeName")->setText(QStringLiteral("Turma C"));
    // Return confirms the rename, as btnOk does.
    QTest::keyClick(Controle<QLineEdit>("edtNodeName"), Qt::Key_Return);
    EXPECT_EQ(turma->text(0), QStringLiteral("Turma C"));
    EXPECT_EQ(FJanela->PainelStatus(0)->text(), QStringLiteral("\\QVT\\Turma C"));
    EXPECT_TRUE(NomesDosGruposNoBanco().contains(QStringLiteral("Turma C")));
    EXPECT_FALSE(NomesDosGruposNoBanco().contains(QStringLiteral("Turma B")));

    // Group listings are not recursive.
    const int32_t id = turma->data(0, TArvoreGrupos::IdRole).toInt();
    NovoNoGrupo(QStringLiteral("Aluno C"), id);
    FJanela->Arvore()->setCurrentItem(Raiz());
    // The root lists only assessments filed directly in it, so Aluno C, filed under Turma C, is
    // missing.
    EXPECT_EQ(Nomes(), (QStringList{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2")}));
    FJanela->Arvore()->setCurrentItem(turma);
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Aluno C")});
}

TEST_F(FrmPrincipalTest, DeletingAGroupIsRefusedWhileItHoldsAnythingAndAskedOtherwise)
{
    Controle<QPushButton>("btnList")->click();
    // A holds one assessment and subgroup A1, B holds three assessments and no subgroups, and C
    // holds subgroups C1 and C2 only.
    QTreeWidgetItem *a = AdicionarGrupo(Raiz(), QStringLiteral("A"));
    QTreeWidgetItem *b = AdicionarGrupo(Raiz(), QStringLiteral("B"));
    QTreeWidgetItem *c = AdicionarGrupo(Raiz(), QStringLiteral("C"));
    AdicionarGrupo(a, QStringLiteral("A1"));
    AdicionarGrupo(c, QStringLiteral("C1"));
    AdicionarGrupo(c, QStringLiteral("C2"));
    NovoNoGrupo(QStringLiteral("Um"), a->data(0, TArvoreGrupos::IdRole).toInt());
    for (const QString &nome : {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")})
        NovoNoGrupo(nome, b->data(0, TArvoreGrupos::IdRole).toInt());

    struct RCaso
    {
        QTreeWidgetItem *Grupo;
        QString Mensagem;
    };
    // The wording follows the contents: singular "avaliação" plus the subgroup for A, plural for
    // B, subgroups only for C.
    const RCaso casos[] = {
        {a, QStringLiteral("Primeiro mova a avaliação, depois exclua o subgrupo antes de excluir esse grupo!")},
        {b, QStringLiteral("Primeiro mova as avaliações antes de excluir esse grupo!")},
        {c, QStringLiteral("Primeiro exclua os subgrupos antes de excluir esse grupo!")},
    };
    for (const RCaso &caso : casos) {
        FJanela->Arvore()->setCurrentItem(caso.Grupo);
        FPresenter->ClearMensagens();
        Controle<QPushButton>("btnDeleteNode")->click();
        ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
        EXPECT_EQ(FPresenter->Mensagens()[0].Texto, caso.Mensagem);
        EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);
    }
    // Nothing was deleted: the root, A, B, C, A1, C1 and C2 make 7 groups.
    EXPECT_EQ(NomesDosGruposNoBanco().size(), 7);

    // An empty group: "Não" keeps it, "Sim" deletes it and selects its parent.
    QTreeWidgetItem *c1 = c->child(0);
    FJanela->Arvore()->setCurrentItem(c1);
    FPresenter->ClearMensagens();
    // The confirmation's default is the second button, so the safe answer is the default. mrNo
    // keeps C1.
    FPresenter->QueueAnswer(mrNo);
    Controle<QPushButton>("btnDeleteNode")->click();
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Você confirma a exclusão desse grupo?"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(c->childCount(), 2);
    FPresenter->QueueAnswer(mrYes);
    Controle<QPushButton>("btnDeleteNode")->click();
    // After mrYes, C1 is gone from the tree and the database, and its parent C becomes the
    // selection and the path.
    EXPECT_EQ(c->childCount(), 1);
    EXPECT_FALSE(NomesDosGruposNoBanco().contains(QStringLiteral("C1")));
    EXPECT_EQ(FJanela->GrupoSelecionado(), c);
    EXPECT_EQ(FJanela->PainelStatus(0)->text(), QStringLiteral("\\QVT\\C"));
}

TEST_F(FrmPrincipalTest, DroppingAnAssessmentOnAGroupFilesItThereAndAnEmptyDropChangesNothing)
{
    Controle<QPushButton>("btnList")->click();
    // Waits until the opened panel has a real width, so item rectangles give points inside the
    // tree.
    ASSERT_TRUE(Esperar([this] { return FJanela->Arvore()->viewport()->width() > 100; }));
    QTreeWidgetItem *turma = AdicionarGrupo(Raiz(), QStringLiteral("Turma A"));
    const int32_t idTurma = turma->data(0, TArvoreGrupos::IdRole).toInt();
    FJanela->Arvore()->setCurrentItem(nullptr);

    // Below the last node there is no group.
    const QRect ultimo = FJanela->Arvore()->visualItemRect(turma);
    // A point 60 pixels below the last node hits no item, so the drop is refused and Exemplo 2
    // stays in group 1.
    EXPECT_FALSE(Soltar(2, QPoint(ultimo.center().x(), ultimo.bottom() + 60)));
    EXPECT_EQ(GrupoDoCandidato(2), 1);

    // A drop on the node files the assessment there and selects the group, which then lists only
    // Exemplo 2.
    EXPECT_TRUE(Soltar(2, ultimo.center()));
    EXPECT_EQ(GrupoDoCandidato(2), idTurma);
    EXPECT_EQ(FJanela->GrupoSelecionado(), turma);
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 2")});
    FJanela->Arvore()->setCurrentItem(Raiz());
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 1")});

    // With the groups panel closed the tree takes no drops.
    Controle<QPushButton>("btnList")->click();
    EXPECT_FALSE(FJanela->PainelGruposVisivel());
    // With the panel closed, the drop is ignored and Exemplo 1 stays in group 1.
    Soltar(1, FJanela->Arvore()->visualItemRect(turma).center());
    EXPECT_EQ(GrupoDoCandidato(1), 1);
}

TEST_F(FrmPrincipalTest, DeleteKeyAsksFirstAndDeletesOnlyOnYes)
{
    FJanela->Grid()->setFocus();
    // The grid has focus and row 0 (Exemplo 1) is selected, so the key goes to the grid and names
    // that examinee.
    FJanela->Grid()->SelecionarLinha(0);
    FPresenter->QueueAnswer(mrNo);
    QTest::keyClick(FJanela->Grid(), Qt::Key_Delete);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Você confirma a exclusão do teste de Exemplo 1?"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmConfirmacao);
    EXPECT_EQ(FPresenter->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(Nomes().size(), 2);

    // With a modifier the key does nothing.
    QTest::keyClick(FJanela->Grid(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(FPresenter->Mensagens().size(), 1u);

    FPresenter->QueueAnswer(mrYes);
    // The menu action asks the same question. With mrYes, the examinee is gone from the database
    // and its test sheets are deleted too.
    FJanela->AcaoExcluir()->trigger();
    EXPECT_EQ(Nomes(), QStringList{QStringLiteral("Exemplo 2")});
    EXPECT_EQ(MensagemDe<ECandidatoNaoEncontrado>([] { TQVT2Business::LoadCandidato(1); }),
              QStringLiteral("Candidato [1] não encontrado."));
    TRawDb db(FInstalacao.Banco);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FolhaDeTeste WHERE Avaliacao_ID = 1")).toInt(), 0);
}

TEST_F(FrmPrincipalTest, ContextMenuOffersTheRecordSheetOnlyWithATetronTable)
{
    TRawDb db(FInstalacao.Banco);
    // Only Exemplo 2 gets a Tetron table, so the menu must tell the two rows apart.
    db.Exec(QStringLiteral("UPDATE Avaliacao SET TabelaTetron_ID = 'TST' WHERE ID = 2"));
    FJanela->Grid()->SelecionarLinha(0);
    FJanela->PopupMenu1Popup();
    EXPECT_FALSE(FJanela->AcaoRelatorio()->isEnabled());
    // A right-button press selects the item under the mouse first.
    const QRect segundo = FJanela->Grid()->visualRect(FJanela->Grid()->model()->index(1, 0));
    // The right press moves the selection to row 1 before the menu opens, so the menu is built for
    // that row.
    QTest::mousePress(FJanela->Grid()->viewport(), Qt::RightButton, Qt::NoModifier, segundo.center());
    EXPECT_EQ(FJanela->Grid()->LinhaSelecionada(), 1);
    FJanela->PopupMenu1Popup();
    EXPECT_TRUE(FJanela->AcaoRelatorio()->isEnabled());
    EXPECT_EQ(FJanela->AcaoRelatorio()->text(), QStringLiteral("Im&primir Relatório..."));
    EXPECT_EQ(FJanela->AcaoExcluir()->text(), QStringLiteral("E&xcluir Teste..."));
}

TEST_F(FrmPrincipalTest, EnterAndDoubleClickOpenTheSelectedExamineeInTheWizard)
{
    // The notice is switched off in the ini, and the cached configuration is dropped, so only the
    // wizard opens.
    WriteFileBytes(FInstalacao.Ini, ReadFileBytes(FInstalacao.Ini) + "ApresentarMensagemCPF=N\r\n");
    FreeConfiguracao();
    Controle<QPushButton>("btnList")->click();
    QStringList abertos;
    TRespondeModais responde([&](QDialog *d) {
        if (auto *w = qobject_cast<TfrmAdicionarTeste *>(d))
            abertos << w->GetCandidato()->GetNome() + QLatin1Char('|') + w->windowTitle();
        d->reject();
    });

    FJanela->Grid()->SelecionarLinha(1);
    // Return opens the selected Exemplo 2 and closes the groups panel.
    QTest::keyClick(FJanela->Grid(), Qt::Key_Return);
    EXPECT_FALSE(FJanela->PainelGruposVisivel()) << "opening closes the groups panel";
    const QRect primeiro = FJanela->Grid()->visualRect(FJanela->Grid()->model()->index(0, 0));
    QTest::mouseClick(FJanela->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, primeiro.center());
    // The click selects row 0, and the double-click opens it.
    QTest::mouseDClick(FJanela->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, primeiro.center());
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("Exemplo 2|Informações do Teste - Exemplo 2"),
                                    QStringLiteral("Exemplo 1|Informações do Teste - Exemplo 1")}));
    // Row 0 is still selected after the wizard closes.
    EXPECT_EQ(FJanela->Grid()->LinhaSelecionada(), 0) << "the same item again after the wizard";
}

// The notice is shown before a new test until the user switches it off.
TEST_F(FrmPrincipalTest, CpfNoticeDismissedWithTheBoxCheckedIsWrittenAndNotShownAgain)
{
    QStringList vistos;
    bool marcar = true;
    // Records each notice's title and text, sets its "don't show" box from marcar, and confirms.
    // Any other dialog is taken to be the wizard and rejected.
    TRespondeModais responde([&](QDialog *d) {
        if (auto *aviso = qobject_cast<TfrmMensagemCPF *>(d)) {
            vistos << aviso->windowTitle() + QLatin1Char('|') + aviso->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
            aviso->chkNaoMostrar()->setChecked(marcar);
            aviso->btnOk()->click();
        } else {
            vistos << QStringLiteral("wizard");
            d->reject();
        }
    });

    // With the box unchecked, the notice is followed by the wizard and nothing is written to the
    // ini.
    marcar = false;
    Controle<QPushButton>("btnAdicionar")->click();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Importante!|") + TfrmMensagemCPF::Texto, QStringLiteral("wizard")}));
    EXPECT_FALSE(QString::fromUtf8(ReadFileBytes(FInstalacao.Ini)).contains(QStringLiteral("ApresentarMensagemCPF")));

    marcar = true;
    // With the box checked, ApresentarMensagemCPF=N is written to the ini.
    Controle<QPushButton>("btnAdicionar")->click();
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(FInstalacao.Ini)).contains(QStringLiteral("ApresentarMensagemCPF=N")));

    // Read again from the file, as the next start does.
    FreeConfiguracao();
    vistos.clear();
    // After the configuration is reread, the notice is skipped and only the wizard opens.
    Controle<QPushButton>("btnAdicionar")->click();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("wizard")});
    EXPECT_EQ(Nomes().size(), 2) << "leaving a new test at once stores nothing";
}

TEST_F(FrmPrincipalTest, ANewTestIsFiledInTheSelectedGroup)
{
    // The notice is switched off, so the only dialog is the wizard.
    WriteFileBytes(FInstalacao.Ini, ReadFileBytes(FInstalacao.Ini) + "ApresentarMensagemCPF=N\r\n");
    FreeConfiguracao();
    Controle<QPushButton>("btnList")->click();
    QTreeWidgetItem *turma = AdicionarGrupo(Raiz(), QStringLiteral("Turma A"));
    FJanela->Arvore()->setCurrentItem(turma);
    QList<int32_t> grupos;
    TRespondeModais responde([&](QDialog *d) {
        if (auto *w = qobject_cast<TfrmAdicionarTeste *>(d))
            grupos << w->GetCandidato()->GetAvaliacao()->GetGrupo_ID();
        d->reject();
    });
    Controle<QPushButton>("btnAdicionar")->click();
    // The wizard's new examinee carries the selected group's ID.
    EXPECT_EQ(grupos, QList<int32_t>{turma->data(0, TArvoreGrupos::IdRole).toInt()});
}

// A failing listing is reported and the grid keeps what it showed.
TEST_F(FrmPrincipalTest, AFailedListingIsShownAndLeavesTheWindowAsItWas)
{
    TRawDb db(FInstalacao.Banco);
    // Renaming the table makes the next listing query fail, and the rename is undone below.
    db.Exec(QStringLiteral("ALTER TABLE Avaliacao RENAME TO AvaliacaoGuardada"));
    FPresenter->ClearMensagens();
    Controle<QRadioButton>("radCronologica")->click();
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    // The failure is shown as an error. The grid keeps its two rows, and the window is not left
    // disabled or under a busy cursor.
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmErro);
    EXPECT_EQ(Nomes().size(), 2);
    EXPECT_TRUE(FJanela->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    db.Exec(QStringLiteral("ALTER TABLE AvaliacaoGuardada RENAME TO Avaliacao"));
    // With the table back, the next listing works and adds no message.
    Controle<QRadioButton>("radAlfabetica")->click();
    EXPECT_EQ(Nomes().size(), 2);
    EXPECT_EQ(FPresenter->Mensagens().size(), 1u);
}

TEST_F(FrmPrincipalTest, TheVideosButtonOpensTheTutorialWindow)
{
    QStringList titulos;
    TRespondeModais responde([&](QDialog *d) {
        if (qobject_cast<TfrmVideos *>(d))
            titulos << d->windowTitle();
        d->reject();
    });
    Controle<QPushButton>("btnVideos")->click();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Vídeos de Ajuda")});
}

// Points the installation's configuration at the update server.
void ConfigurarAtualizacao(const TInstalacaoNegocio &instalacao, const QString &servidor, const QString &chave)
{
    // Appends an [Avancado] section with CRLF line ends to the ini. FreeConfiguracao then drops
    // the cached configuration, so the next read sees it.
    QFile ini(instalacao.Ini);
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("[Avancado]\r\nServidorAtualizacao=%1\r\nChavePublicaAtualizacao=%2\r\n").arg(servidor, chave).toUtf8());
    ini.close();
    FreeConfiguracao();
}

// The start lists the examinees at once while the update server trickles its
// page in; the check gives up at its total limit and the window was usable
// all along.
TEST(FrmPrincipalAtualizacao, TheStartDoesNotWaitForATricklingUpdateServer)
{
    TServidorLocal servidor;
    // The page is 400 spaces sent slowly, set by Gotejar, so the check is still running after the
    // listing.
    RRespostaLocal gotejando{QByteArray(400, ' ')};
    gotejando.Gotejar = 50;
    servidor.Respostas[QStringLiteral("/update/DORV/webupdate.html")] = gotejando;
    TInstalacaoNegocio instalacao;
    ConfigurarAtualizacao(instalacao, servidor.Base(), QString());
    const auto limitesAnteriores = TWebUpdateForm::LimitesPadrao();
    // The total limit is 1500, which the log reports as 1.5 s, with an inactivity limit of 1000.
    // The previous defaults are saved so they can be put back.
    TWebUpdateForm::RLimites limites;
    limites.Inatividade = 1000;
    limites.Total = 1500;
    TWebUpdateForm::SetLimitesPadrao(limites);
    InstallScriptedPresenter();
    TfrmPrincipal::SetAnimacoes(false);
    TCapturaDeLog log(QStringLiteral("INFO"));
    {
        TfrmPrincipal janela;
        QElapsedTimer t;
        t.start();
        janela.show();
        ASSERT_TRUE(Esperar([&] { return janela.PainelStatus(0)->text() == QStringLiteral("\\QVT"); }, 8000));
        EXPECT_TRUE(janela.isEnabled());
        EXPECT_GT(janela.Grid()->model()->rowCount(), 0);
        // The check form still exists once the grid is filled, which shows the listing did not
        // wait for it.
        ASSERT_NE(janela.findChild<TWebUpdateForm *>(), nullptr) << "the check ended before the listing";
        ASSERT_TRUE(Esperar([&] { return janela.findChild<TWebUpdateForm *>() == nullptr; }, 5000));
        // The form closes only after about the total limit, and the window stays enabled the whole
        // time.
        EXPECT_GE(t.elapsed(), 1400);
        EXPECT_TRUE(janela.isEnabled());
    }
    // The previous defaults are put back, so other tests do not get these short limits.
    TWebUpdateForm::SetLimitesPadrao(limitesAnteriores);
    // One request only, which shows the check made no second attempt.
    EXPECT_EQ(servidor.Pedidos, QStringList{QStringLiteral("/update/DORV/webupdate.html")});
    EXPECT_TRUE(log.Texto().contains(QStringLiteral("tempo total de 1.5 s esgotado")));
}

// A newer signed version is asked about while the window stays enabled;
// answered "Não", the program goes on.
TEST(FrmPrincipalAtualizacao, TheStartAsksAboutANewerVersionWithTheWindowEnabled)
{
    QTemporaryDir chaves;
    TPublicacaoAtualizacao publicacao(chaves.path());
    TServidorLocal servidor;
    // Publishes a signed version 99.0 on the local server. The public key is then written to the
    // ini, so the check accepts the signature.
    publicacao.Publicar(servidor, QStringLiteral("99.0"), "#!/bin/sh\n", QString());
    TInstalacaoNegocio instalacao;
    ConfigurarAtualizacao(instalacao, servidor.Base(), publicacao.ChavePublica);

    // Answers "Não" and notes whether the main window was enabled when asked.
    struct TPresenter : IMessagePresenter
    {
        int Show(const QString &text, TTipoMensagem, TBotoesMensagem, TBotaoPadrao) override
        {
            Textos << text;
            // Records whether each top-level main window was enabled when the question was shown.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmPrincipal *>(w))
                    Habilitada << w->isEnabled();
            return 7;
        }
        QStringList Textos;
        QList<bool> Habilitada;
    };
    auto *presenter = new TPresenter;
    // SetMessagePresenter takes ownership and returns the previous presenter. The raw pointer is
    // used to read the records, and the previous presenter is put back at the end.
    auto anterior = SetMessagePresenter(std::unique_ptr<IMessagePresenter>(presenter));
    TfrmPrincipal::SetAnimacoes(false);
    {
        TfrmPrincipal janela;
        janela.show();
        ASSERT_TRUE(Esperar([&] { return janela.PainelStatus(0)->text() == QStringLiteral("\\QVT"); }, 8000));
        EXPECT_GT(janela.Grid()->model()->rowCount(), 0);
        // Waits for the question, which comes after the listing, and checks that the window is
        // still enabled at that moment.
        ASSERT_TRUE(Esperar([&] { return !presenter->Textos.isEmpty(); }, 5000));
        EXPECT_TRUE(janela.isEnabled());
    }
    EXPECT_EQ(servidor.Pedidos, QStringList{QStringLiteral("/update/DORV/webupdate.html")});
    ASSERT_EQ(presenter->Textos.size(), 1);
    // The question names the running version first and then 99.0.
    EXPECT_TRUE(presenter->Textos[0].startsWith(
        QStringLiteral("Existe uma versão mais nova do produto.\r\nVocê está utilizando a versão %1, mas a versão 99.0")
            .arg(GetApplicationFileVersion())));
    EXPECT_EQ(presenter->Habilitada, QList<bool>{true});
    SetMessagePresenter(std::move(anterior));
}

} // namespace
