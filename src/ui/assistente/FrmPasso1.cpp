/*
 * The first step of the test wizard: a scrolling page with three columns of fields for the
 * examinee's personal data, their history and motive, and the application of the test. FormShow
 * copies the examinee (TCandidato) and its evaluation (TAvaliacao) into the controls while
 * FPreenchendo is set. MoverParaModelo copies the controls back, and ChangingToNextPage runs it
 * before validating, so the checks always read the model rather than the controls. Validation
 * messages of the form "field=text" turn the label registered under that field in FRotulos red,
 * and a "*" message becomes one alert. A single-shot timer later turns every label in
 * FTodosRotulos black again, while yes/no answers and the motive list enable and clear their
 * dependent fields.
 */
#include "ui/assistente/FrmPasso1.h"

#include "ui/aplicacao/ControlesTeclado.h"
#include "ui/aplicacao/Desenhos.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "services/QVT2Business.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stored values are matched against these texts exactly and case-sensitively by DefinirCombo, so a
// saved value that differs in any character loads as no choice.
const QStringList kTiposDocumento = {QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("RNE")};
const QStringList kEstadosCivis = {QStringLiteral("Casado (a)"), QStringLiteral("Solteiro (a)"), QStringLiteral("Separado (a)"),
                                   QStringLiteral("Divorciado (a)"), QStringLiteral("Viúvo (a)")};
const QStringList kEscolaridades = {QStringLiteral("Ensino Fundamental Incompleto"), QStringLiteral("Ensino Fundamental Completo"),
                                    QStringLiteral("Ensino Médio Incompleto"),       QStringLiteral("Ensino Médio Completo"),
                                    QStringLiteral("Ensino Superior Incompleto"),    QStringLiteral("Ensino Superior Completo")};
// "Outros" must stay the last item: cmbMotivoAvaliacaoChange enables the description memo only for
// the last index.
const QStringList kMotivos = {QStringLiteral("Avaliação para Porte de Arma"), QStringLiteral("Candidato a CNH"),
                              QStringLiteral("Clínica"),
                              QStringLiteral("Concurso Público"),
                              QStringLiteral("Orientação Profissional"),
                              QStringLiteral("Pericia"),
                              QStringLiteral("Pesquisa"),
                              QStringLiteral("Re-teste"),
                              QStringLiteral("Seleção"),
                              QStringLiteral("Outros")};

// The text as a time of day "hh:mm", empty when it is not one.
QString HoraValida(const QString &texto)
{
    // "7:05" splits into two parts and is accepted; "7", "7:05:00" or an empty text give a part
    // count other than 2 and are rejected.
    const QStringList partes = texto.split(QLatin1Char(':'));
    if (partes.size() != 2)
        return QString();
    bool okH = false;
    bool okM = false;
    // trimmed() lets spaces around a number pass, while any other non-digit makes toInt fail and
    // the time is rejected.
    const int h = partes[0].trimmed().toInt(&okH);
    const int m = partes[1].trimmed().toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return QString();
    // Both parts are padded to two digits, so "7:5" becomes "07:05".
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------- memo

TMemoLimitado::TMemoLimitado(int limite, QWidget *parent)
    : QPlainTextEdit(parent)
    , FLimite(limite)
{
    // Tab moves to the next control instead of typing a tab character, which keeps the page's tab
    // order working through the memos.
    setTabChangesFocus(true);
    // Runs after every change, typed or pasted, and cuts the text back to FLimite characters.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = toPlainText();
        if (texto.size() <= FLimite)
            return;
        QTextCursor cursor = textCursor();
        // The cursor is clamped to the new end: with a limit of 220 and a paste that leaves 230
        // characters with the cursor at 230, the text is cut to 220 and the cursor goes to 220.
        const int pos = std::min(cursor.position(), FLimite);
        // Blocks this memo's signals so that setPlainText does not fire textChanged again and
        // re-enter this slot; other listeners also miss the truncating change.
        QSignalBlocker bloqueio(this);
        setPlainText(texto.left(FLimite));
        // setPlainText moves the cursor, so a fresh cursor is taken before it is repositioned.
        cursor = textCursor();
        cursor.setPosition(pos);
        setTextCursor(cursor);
    });
}

// ---------------------------------------------------------------- page

TfrmPasso1::TfrmPasso1(QWidget *parent)
    : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso1"));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    setFont(fonte);

    // One shared timer for all red labels: each validation restarts it, and when it fires every
    // label returns to black.
    tmrValidacao = new QTimer(this);
    tmrValidacao->setObjectName(QStringLiteral("tmrValidacao"));
    tmrValidacao->setInterval(TempoValidacao);
    tmrValidacao->setSingleShot(true);
    connect(tmrValidacao, &QTimer::timeout, this, [this] {
        TodosPretos();
        tmrValidacao->stop();
    });

    // The scroll area lets the three columns keep their minimum sizes when the window is smaller
    // than them.
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new QScrollArea(this);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    externo->addWidget(rolagem);
    auto *corpo = new QWidget(rolagem);
    corpo->setAutoFillBackground(true);
    QPalette branco = corpo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    corpo->setPalette(branco);
    rolagem->setWidget(corpo);

    // The three columns share the width 5:5:4, and in each grid column 1 (the fields) takes the
    // spare width while the labels in column 0 keep their size.
    auto *colunas = new QHBoxLayout(corpo);
    colunas->setContentsMargins(10, 6, 10, 6);
    colunas->setSpacing(16);
    QGridLayout *g1 = new QGridLayout;
    QGridLayout *g2 = new QGridLayout;
    QGridLayout *g3 = new QGridLayout;
    for (QGridLayout *g : {g1, g2, g3}) {
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(5);
        g->setColumnStretch(1, 1);
        colunas->addLayout(g, 1);
    }
    colunas->setStretch(0, 5);
    colunas->setStretch(1, 5);
    colunas->setStretch(2, 4);

    // Widgets are created in reading order, which is also the tab order.
    int r = 0;
    // The column title spans both grid columns.
    g1->addWidget(TituloDestaque(corpo, QStringLiteral("Dados do Avaliado")), r++, 0, 1, 2);

    edtCandidato = Texto(QStringLiteral("edtCandidato"), 100);
    g1->addWidget(Rotulo(QStringLiteral("Nome"), QStringLiteral("Nome do Avaliado:"), edtCandidato), r, 0);
    g1->addWidget(edtCandidato, r++, 1);

    edtNDia = Numero(QStringLiteral("edtNDia"), 2);
    edtNMes = Numero(QStringLiteral("edtNMes"), 2);
    edtNAno = Numero(QStringLiteral("edtNAno"), 4);
    // The age is filled only by exibeIdade; it is read-only and takes no focus, so tabbing skips
    // it.
    edtIdade = new QLineEdit(corpo);
    edtIdade->setObjectName(QStringLiteral("edtIdade"));
    edtIdade->setMaxLength(2);
    edtIdade->setReadOnly(true);
    edtIdade->setFocusPolicy(Qt::NoFocus);
    edtIdade->setFixedWidth(32);
    edtNDia->setAccessibleName(QStringLiteral("Data de Nascimento: dia"));
    edtNMes->setAccessibleName(QStringLiteral("Data de Nascimento: mês"));
    edtNAno->setAccessibleName(QStringLiteral("Data de Nascimento: ano"));
    // The birth-date label is registered under "DataNascimento", which both exibeIdade and the
    // model's validation messages use to turn it red.
    QLabel *lblNascimento = Rotulo(QStringLiteral("DataNascimento"), QStringLiteral("Data de Nascimento:"), edtNDia);
    auto *lblIdade = new QLabel(QStringLiteral("Idade:"), corpo);
    lblIdade->setBuddy(edtIdade);
    edtIdade->setAccessibleName(QStringLiteral("Idade em anos"));
    auto *lblAnos = new QLabel(QStringLiteral("anos"), corpo);
    // These labels are added only to FTodosRotulos: they are reset to black, but no validation
    // message can reach them.
    FTodosRotulos << lblIdade << lblAnos;
    g1->addWidget(lblNascimento, r, 0);
    g1->addWidget(Linha({edtNDia, new QLabel(QStringLiteral("/"), corpo), edtNMes, new QLabel(QStringLiteral("/"), corpo), edtNAno,
                         lblIdade, edtIdade, lblAnos}),
                  r++, 1);

    // Lists start with no selection, so TextoCombo saves an empty text until the user picks an
    // item.
    cmbTipoDocumento = Lista(QStringLiteral("cmbTipoDocumento"), kTiposDocumento);
    g1->addWidget(Rotulo(QStringLiteral("TipoDocumento"), QStringLiteral("Tipo de Documento:"), cmbTipoDocumento), r, 0);
    g1->addWidget(cmbTipoDocumento, r++, 1);

    // The examinee keeps at most 20 characters of the document: a longer
    // input would be cut silently on save.
    edtNumeroDocumento = Numero(QStringLiteral("edtNumeroDocumento"), 20);
    // Undoes the fixed width that Numero sets, so the document field stretches with its column
    // while keeping the digit validator and the 20-character limit.
    edtNumeroDocumento->setFixedWidth(QWIDGETSIZE_MAX);
    edtNumeroDocumento->setMinimumWidth(0);
    g1->addWidget(Rotulo(QStringLiteral("Documento"), QStringLiteral("Número do Documento:"), edtNumeroDocumento), r, 0);
    g1->addWidget(edtNumeroDocumento, r++, 1);

    // Each pair of radio buttons shares a group parented to the page, which makes its two answers
    // exclusive.
    auto *grpSexo = new QButtonGroup(this);
    radMas = Opcao(QStringLiteral("radMas"), QStringLiteral("Masculino"), grpSexo);
    radFem = Opcao(QStringLiteral("radFem"), QStringLiteral("Feminino"), grpSexo);
    g1->addWidget(Rotulo(QStringLiteral("Sexo"), QStringLiteral("Sexo:"), radMas), r, 0);
    g1->addWidget(Linha({radMas, radFem}), r++, 1);

    edtNaturalidade = Texto(QStringLiteral("edtNaturalidade"), 50);
    g1->addWidget(Rotulo(QStringLiteral("Naturalidade"), QStringLiteral("Naturalidade:"), edtNaturalidade), r, 0);
    g1->addWidget(edtNaturalidade, r++, 1);

    edtProfissao = Texto(QStringLiteral("edtProfissao"), 50);
    g1->addWidget(Rotulo(QStringLiteral("Profissao"), QStringLiteral("Profissão:"), edtProfissao), r, 0);
    g1->addWidget(edtProfissao, r++, 1);

    cmbEstadoCivil = Lista(QStringLiteral("cmbEstadoCivil"), kEstadosCivis);
    g1->addWidget(Rotulo(QStringLiteral("EstadoCivil"), QStringLiteral("Estado Civil:"), cmbEstadoCivil), r, 0);
    g1->addWidget(cmbEstadoCivil, r++, 1);

    cmbEscolaridade = Lista(QStringLiteral("cmbEscolaridade"), kEscolaridades);
    g1->addWidget(Rotulo(QStringLiteral("GrauDeInstrucao"), QStringLiteral("Escolaridade:"), cmbEscolaridade), r, 0);
    g1->addWidget(cmbEscolaridade, r++, 1);

    auto *grpMao = new QButtonGroup(this);
    radEsquerda = Opcao(QStringLiteral("radEsquerda"), QStringLiteral("Esquerda"), grpMao);
    radDireita = Opcao(QStringLiteral("radDireita"), QStringLiteral("Direita"), grpMao);
    g1->addWidget(Rotulo(QStringLiteral("MaoDominante"), QStringLiteral("Mão Dominante:"), radEsquerda), r, 0);
    g1->addWidget(Linha({radEsquerda, radDireita}), r++, 1);
    // The stretch row below the last field keeps the rows packed at the top.
    g1->setRowStretch(r, 1);

    // Second column: history and motive.
    r = 0;
    g2->addWidget(TituloDestaque(corpo, QStringLiteral("Histórico")), r++, 0, 1, 2);
    auto *grpMed = new QButtonGroup(this);
    radMedSim = Opcao(QStringLiteral("radMedSim"), QStringLiteral("Sim"), grpMed);
    radMedNao = Opcao(QStringLiteral("radMedNao"), QStringLiteral("Não"), grpMed);
    // A name starting with '#' keeps the label out of FRotulos, so no model message reaches it;
    // ValidarCampos checks this answer itself.
    lblMedicamento = Rotulo(QStringLiteral("#Medicamento"), QStringLiteral("Atualmente faz uso de algum medicamento?"), radMedSim);
    // Screen readers announce the question with each answer, since the radios' own texts are only
    // "Sim" and "Não".
    radMedSim->setAccessibleDescription(lblMedicamento->text());
    radMedNao->setAccessibleDescription(lblMedicamento->text());
    g2->addWidget(lblMedicamento, r++, 0, 1, 2);
    g2->addWidget(Linha({radMedSim, radMedNao}), r++, 0, 1, 2);
    // Saved as the examinee's MedicamentosUtilizados, and its label is registered under that name
    // so that a model message about it turns the label red.
    edtFinalidade = Texto(QStringLiteral("edtFinalidade"), 50);
    lblFinalidadeMedicamento = Rotulo(QStringLiteral("MedicamentosUtilizados"), QStringLiteral("Finalidade:"), edtFinalidade);
    edtFinalidade->setAccessibleName(QStringLiteral("Finalidade do medicamento"));
    g2->addWidget(lblFinalidadeMedicamento, r, 0);
    g2->addWidget(edtFinalidade, r++, 1);

    auto *grpFez = new QButtonGroup(this);
    radFezSim = Opcao(QStringLiteral("radFezSim"), QStringLiteral("Sim"), grpFez);
    radFezNao = Opcao(QStringLiteral("radFezNao"), QStringLiteral("Não"), grpFez);
    QLabel *lblFez = Rotulo(QStringLiteral("#JaFez"), QStringLiteral("Já fez o teste?"), radFezSim);
    radFezSim->setAccessibleDescription(lblFez->text());
    radFezNao->setAccessibleDescription(lblFez->text());
    g2->addWidget(lblFez, r, 0);
    g2->addWidget(Linha({radFezSim, radFezNao}), r++, 1);
    edtParaQueFez = Texto(QStringLiteral("edtParaQueFez"), 50);
    // Disabled until "Sim" is chosen; the dependent connection at the end of the constructor
    // enables it.
    edtParaQueFez->setEnabled(false);
    // Reddened only by the page's own check when "Sim" is chosen and this field is empty.
    lblFinalidadeTeste = Rotulo(QStringLiteral("#ParaQueFez"), QStringLiteral("Finalidade:"), edtParaQueFez);
    edtParaQueFez->setAccessibleName(QStringLiteral("Finalidade do teste anterior"));
    g2->addWidget(lblFinalidadeTeste, r, 0);
    g2->addWidget(edtParaQueFez, r++, 1);

    edtComportamento = Texto(QStringLiteral("edtComportamento"), 1024);
    QLabel *lblComportamento = Rotulo(QStringLiteral("ComportamentoDuranteTeste"),
                                      QStringLiteral("Seu comportamento na sala de teste foi:"), edtComportamento);
    lblComportamento->setWordWrap(true);
    g2->addWidget(lblComportamento, r++, 0, 1, 2);
    g2->addWidget(edtComportamento, r++, 0, 1, 2);

    auto *grpDif = new QButtonGroup(this);
    radDifSim = Opcao(QStringLiteral("radDifSim"), QStringLiteral("Sim"), grpDif);
    radDifNao = Opcao(QStringLiteral("radDifNao"), QStringLiteral("Não"), grpDif);
    lblDificuldades = Rotulo(QStringLiteral("CompreendeuAsIntrucoesDoTeste"),
                             QStringLiteral("Apresentou dificuldades em compreender as instruções do teste?"), radDifSim);
    lblDificuldades->setWordWrap(true);
    radDifSim->setAccessibleDescription(lblDificuldades->text());
    radDifNao->setAccessibleDescription(lblDificuldades->text());
    g2->addWidget(lblDificuldades, r++, 0, 1, 2);
    g2->addWidget(Linha({radDifSim, radDifNao}), r++, 0, 1, 2);

    cmbMotivoAvaliacao = Lista(QStringLiteral("cmbMotivoAvaliacao"), kMotivos);
    g2->addWidget(Rotulo(QStringLiteral("MotivoAvaliacao"), QStringLiteral("Motivo da Avaliação:"), cmbMotivoAvaliacao), r, 0);
    g2->addWidget(cmbMotivoAvaliacao, r++, 1);
    // Disabled until the last motive is chosen; it keeps at most 1024 characters.
    memOutroMotivo = new TMemoLimitado(1024, corpo);
    memOutroMotivo->setObjectName(QStringLiteral("memOutroMotivo"));
    memOutroMotivo->setEnabled(false);
    memOutroMotivo->setFixedHeight(52);
    // Top alignment keeps the label level with the first line of the taller memo.
    QLabel *lblDescreva = Rotulo(QStringLiteral("OutroMotivo"), QStringLiteral("Descreva:"), memOutroMotivo);
    lblDescreva->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g2->addWidget(lblDescreva, r, 0);
    g2->addWidget(memOutroMotivo, r++, 1);
    g2->setRowStretch(r, 1);

    // Third column: the application.
    r = 0;
    g3->addWidget(TituloDestaque(corpo, QStringLiteral("Aplicação")), r++, 0, 1, 2);
    edtADia = Numero(QStringLiteral("edtADia"), 2);
    edtAMes = Numero(QStringLiteral("edtAMes"), 2);
    edtAAno = Numero(QStringLiteral("edtAAno"), 4);
    edtADia->setAccessibleName(QStringLiteral("Data da Aplicação: dia"));
    edtAMes->setAccessibleName(QStringLiteral("Data da Aplicação: mês"));
    edtAAno->setAccessibleName(QStringLiteral("Data da Aplicação: ano"));
    g3->addWidget(Rotulo(QStringLiteral("DataAplicacaoDoTeste"), QStringLiteral("Data da Aplicação:"), edtADia), r, 0);
    g3->addWidget(Linha({edtADia, new QLabel(QStringLiteral("/"), corpo), edtAMes, new QLabel(QStringLiteral("/"), corpo), edtAAno}),
                  r++, 1);

    edtNomeAplicador = Texto(QStringLiteral("edtNomeAplicador"), 100);
    g3->addWidget(Rotulo(QStringLiteral("NomeAvaliador"), QStringLiteral("Nome do Aplicador:"), edtNomeAplicador), r, 0);
    g3->addWidget(edtNomeAplicador, r++, 1);
    edtPsicologoResp = Texto(QStringLiteral("edtPsicologoResp"), 100);
    g3->addWidget(Rotulo(QStringLiteral("PsicologoResponsavel"), QStringLiteral("Psicólogo Responsável:"), edtPsicologoResp), r, 0);
    g3->addWidget(edtPsicologoResp, r++, 1);
    edtCRP = Texto(QStringLiteral("edtCRP"), 10);
    g3->addWidget(Rotulo(QStringLiteral("CRP"), QStringLiteral("CRP:"), edtCRP), r, 0);
    g3->addWidget(edtCRP, r++, 1);

    // The mask takes two digits, a colon and two digits, with '_' as the blank; the text is
    // checked and normalised when the field loses the focus.
    edtHorarioAplicacao = Texto(QStringLiteral("edtHorarioAplicacao"), 5);
    edtHorarioAplicacao->setInputMask(QStringLiteral("99:99;_"));
    edtHorarioAplicacao->setFixedWidth(60);
    g3->addWidget(Rotulo(QStringLiteral("HorarioAplicacao"), QStringLiteral("Horário da Aplicação:"), edtHorarioAplicacao), r, 0);
    g3->addWidget(Linha({edtHorarioAplicacao}), r++, 1);
    edtDuracaoAplicacao = Texto(QStringLiteral("edtDuracaoAplicacao"), 5);
    edtDuracaoAplicacao->setInputMask(QStringLiteral("99:99;_"));
    edtDuracaoAplicacao->setFixedWidth(60);
    g3->addWidget(Rotulo(QStringLiteral("DuracaoAplicacao"), QStringLiteral("Duração:"), edtDuracaoAplicacao), r, 0);
    g3->addWidget(Linha({edtDuracaoAplicacao}), r++, 1);
    // The page filters these two fields' focus-out events to validate the time when the user
    // leaves them.
    edtHorarioAplicacao->installEventFilter(this);
    edtDuracaoAplicacao->installEventFilter(this);

    // Two characters of digits or points; AtualizarDias and MoverParaModelo treat a text that is
    // not a whole number as 0.
    edtAplicadoEm = Numero(QStringLiteral("edtAplicadoEm"), 2);
    lblDias = new QLabel(QStringLiteral("dias"), corpo);
    lblDias->setObjectName(QStringLiteral("lblDias"));
    FTodosRotulos << lblDias;
    g3->addWidget(Rotulo(QStringLiteral("QtdDiasAplicacao"), QStringLiteral("Aplicado em:"), edtAplicadoEm), r, 0);
    g3->addWidget(Linha({edtAplicadoEm, lblDias}), r++, 1);

    memObservacao = new TMemoLimitado(220, corpo);
    memObservacao->setObjectName(QStringLiteral("memObservacao"));
    QLabel *lblObservacao = Rotulo(QStringLiteral("#Observacao"), QStringLiteral("Observações:"), memObservacao);
    g3->addWidget(lblObservacao, r++, 0, 1, 2);
    g3->addWidget(memObservacao, r++, 0, 1, 2);
    // The stretch goes to the memo's row, r - 1, so the observation memo takes the spare height of
    // the third column.
    g3->setRowStretch(r - 1, 1);

    // Behaviour of the controls, whichever way their values change.
    for (QLineEdit *e : {edtNDia, edtNMes, edtNAno})
        connect(e, &QLineEdit::textChanged, this, [this] { exibeIdade(); });
    // The helpers are parented to the page, which deletes them with it.
    new TDataEmPartes(edtNDia, edtNMes, edtNAno, this);
    new TDataEmPartes(edtADia, edtAMes, edtAAno, this);
    connect(edtAplicadoEm, &QLineEdit::textChanged, this, [this] { AtualizarDias(); });
    // A "Sim" enables and clears its field and, when the user made the choice, focuses it; a "Não"
    // disables and clears it. FormShow therefore sets these fields' texts after the answers.
    auto dependente = [this](QRadioButton *sim, QRadioButton *nao, QLineEdit *campo) {
        connect(sim, &QRadioButton::toggled, this, [this, campo](bool marcado) {
            if (!marcado)
                return;
            campo->setEnabled(true);
            campo->clear();
            if (!FPreenchendo)
                campo->setFocus();
        });
        connect(nao, &QRadioButton::toggled, this, [campo](bool marcado) {
            if (!marcado)
                return;
            campo->setEnabled(false);
            campo->clear();
        });
    };
    dependente(radMedSim, radMedNao, edtFinalidade);
    dependente(radFezSim, radFezNao, edtParaQueFez);
    // DefinirCombo in FormShow also fires this signal, so the description is cleared there and
    // FormShow writes it afterwards.
    connect(cmbMotivoAvaliacao, &QComboBox::currentIndexChanged, this, [this] { cmbMotivoAvaliacaoChange(); });
}

// Builds a label for a field: a plain name registers the label in FRotulos under that name, the
// model's field name; "#JaFez" becomes "lblJaFez" and is not registered. Every label joins
// FTodosRotulos for the reset to black.
QLabel *TfrmPasso1::Rotulo(const QString &nome, const QString &texto, QWidget *buddy)
{
    QLabel *l = CriarRotulo(texto, buddy);
    if (!nome.startsWith(QLatin1Char('#'))) {
        l->setObjectName(QStringLiteral("lbl") + nome);
        FRotulos.insert(nome, l);
    } else {
        l->setObjectName(QStringLiteral("lbl") + nome.mid(1));
    }
    FTodosRotulos << l;
    return l;
}

// The widget has no parent yet; adding it to a grid or a Linha row reparents it into the page.
QLineEdit *TfrmPasso1::Texto(const QString &nome, int limite)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setMaxLength(limite);
    return e;
}

// Fixes the width to fit limite zeros plus 16 pixels of padding, with a minimum of 30, so a limit
// of 2 gives a narrow field and a limit of 4 a wider one.
QLineEdit *TfrmPasso1::Numero(const QString &nome, int limite)
{
    QLineEdit *e = Texto(nome, limite);
    // Digits and the point only, as the fields always accepted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    const int largura = e->fontMetrics().horizontalAdvance(QString(limite, QLatin1Char('0'))) + 16;
    e->setFixedWidth(std::max(largura, 30));
    return e;
}

QRadioButton *TfrmPasso1::Opcao(const QString &nome, const QString &texto, QButtonGroup *grupo)
{
    auto *b = new TOpcao(texto);
    b->setObjectName(nome);
    grupo->addButton(b);
    return b;
}

QComboBox *TfrmPasso1::Lista(const QString &nome, const QStringList &itens)
{
    auto *c = new TComboLista;
    c->setObjectName(nome);
    c->setEditable(false);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    c->setMinimumContentsLength(8);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Packs the widgets left to right with no margins and a trailing stretch, so they stay at the left
// of their grid cell.
QWidget *TfrmPasso1::Linha(const QList<QWidget *> &widgets)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget *x : widgets)
        h->addWidget(x);
    h->addStretch(1);
    return w;
}

QString TfrmPasso1::GetCaption() const
{
    return QStringLiteral("Informações do Teste");
}

// The previous caption is empty because this is the first page.
void TfrmPasso1::GetButtonCaption(QString &previous, QString &next) const
{
    previous.clear();
    next = QStringLiteral("Captura das Folhas");
}

// findText returns -1 for a value not in the list, which clears the selection, so such a value
// loads as no choice and is saved back as empty.
void TfrmPasso1::DefinirCombo(QComboBox *combo, const QString &valor)
{
    combo->setCurrentIndex(combo->findText(valor, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// With no selection this returns an empty text rather than the combo's text.
QString TfrmPasso1::TextoCombo(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

// Does nothing without an examinee or an evaluation. FPreenchendo stops the loading from moving
// the focus or turning the birth-date label red.
void TfrmPasso1::FormShow()
{
    TCandidato *c = GetCandidato();
    if (!c || !c->GetAvaliacao())
        return;
    TAvaliacao &a = *c->GetAvaliacao();
    FPreenchendo = true;

    edtCandidato->setText(c->GetNome());
    edtNumeroDocumento->setText(c->GetDocumento());
    edtNaturalidade->setText(c->GetNaturalidade());
    edtProfissao->setText(c->GetProfissao());
    edtComportamento->setText(a.GetComportamentoDuranteTeste());
    edtNomeAplicador->setText(a.GetNomeAvaliador());
    edtPsicologoResp->setText(a.GetPsicologoResponsavel());
    edtCRP->setText(a.GetCRP());

    DefinirCombo(cmbTipoDocumento, c->GetTipoDocumento());
    DefinirCombo(cmbEstadoCivil, c->GetEstadoCivil());
    DefinirCombo(cmbEscolaridade, c->GetGrauDeInstrucao());

    // A null birth date clears the three parts; a set one fills them as two-digit day, two-digit
    // month and the full year.
    if (!c->GetDataNascimento().isNull()) {
        const QDate d = c->GetDataNascimento().date();
        edtNDia->setText(d.toString(QStringLiteral("dd")));
        edtNMes->setText(d.toString(QStringLiteral("MM")));
        edtNAno->setText(QString::number(d.year()));
    } else {
        edtNDia->clear();
        edtNMes->clear();
        edtNAno->clear();
    }

    radMas->setChecked(c->GetSexo() == TSexo::Masculino);
    radFem->setChecked(c->GetSexo() == TSexo::Feminino);
    // When the stored hand is neither value, the hand buttons stay as they are.
    if (c->GetMaoDominante() == TMao::Direita)
        radDireita->setChecked(true);
    else if (c->GetMaoDominante() == TMao::Esquerda)
        radEsquerda->setChecked(true);
    (c->GetJaFezOTeste() ? radFezSim : radFezNao)->setChecked(true);
    (c->GetUtilizaAlgumMedicamento() ? radMedSim : radMedNao)->setChecked(true);
    // A stored Sim checks radDifSim and Nao checks radDifNao; any other value leaves both answers
    // as they are.
    if (a.GetCompreendeuAsIntrucoesDoTeste() == TTipoSimNao::Sim)
        radDifSim->setChecked(true);
    else if (a.GetCompreendeuAsIntrucoesDoTeste() == TTipoSimNao::Nao)
        radDifNao->setChecked(true);
    // The answers above enable and clear their dependent fields: their texts
    // come after, so that a loaded examinee keeps them.
    edtFinalidade->setText(c->GetMedicamentosUtilizados());
    edtParaQueFez->setText(c->GetParaQueFez());

    DefinirCombo(cmbMotivoAvaliacao, a.GetMotivoAvaliacao());
    // Called explicitly because setCurrentIndex emits no signal when the index does not change;
    // the texts are written after it because it clears the memo.
    cmbMotivoAvaliacaoChange();
    memOutroMotivo->setText(a.GetOutroMotivo());
    memObservacao->setText(a.GetObservacao());

    // Unlike the birth date, a null application date leaves the three parts with whatever they
    // already hold.
    if (!a.GetDataAplicacaoDoTeste().isNull()) {
        const QDate d = a.GetDataAplicacaoDoTeste().date();
        edtADia->setText(d.toString(QStringLiteral("dd")));
        edtAMes->setText(d.toString(QStringLiteral("MM")));
        edtAAno->setText(QString::number(d.year()));
    }
    edtHorarioAplicacao->setText(a.GetHorarioAplicacao());
    edtDuracaoAplicacao->setText(a.GetDuracaoAplicacao());
    // The day count is written as a number, so a count of 0 shows "0".
    edtAplicadoEm->setText(QString::number(a.GetQtdDiasAplicacao()));
    FPreenchendo = false;
}

void TfrmPasso1::FormActivate()
{
    edtCandidato->setFocus();
}

// Returns a null date when any part is not a number or the day does not exist, for example
// 31/02/2020; otherwise it returns midnight of that day.
QDateTime TfrmPasso1::DataDosCampos(const QLineEdit *dia, const QLineEdit *mes, const QLineEdit *ano)
{
    if (!ValidarData(dia->text(), mes->text(), ano->text()))
        return QDateTime();
    return QDateTime(QDate(ano->text().toInt(), mes->text().toInt(), dia->text().toInt()), QTime(0, 0));
}

// Copies every control into the model with no checks; like FormShow, it does nothing without an
// examinee or an evaluation.
void TfrmPasso1::MoverParaModelo()
{
    TCandidato *c = GetCandidato();
    if (!c || !c->GetAvaliacao())
        return;
    TAvaliacao &a = *c->GetAvaliacao();

    c->SetNome(edtCandidato->text());
    c->SetDataNascimento(DataDosCampos(edtNDia, edtNMes, edtNAno));
    c->SetTipoDocumento(TextoCombo(cmbTipoDocumento));
    c->SetDocumento(edtNumeroDocumento->text());
    // With neither button checked, the sex is saved as NaoInformado.
    c->SetSexo(radMas->isChecked() ? TSexo::Masculino : radFem->isChecked() ? TSexo::Feminino : TSexo::NaoInformado);
    c->SetNaturalidade(edtNaturalidade->text());
    c->SetProfissao(edtProfissao->text());
    c->SetEstadoCivil(TextoCombo(cmbEstadoCivil));
    c->SetGrauDeInstrucao(TextoCombo(cmbEscolaridade));
    // With neither hand checked, the model keeps its previous hand.
    if (radDireita->isChecked())
        c->SetMaoDominante(TMao::Direita);
    else if (radEsquerda->isChecked())
        c->SetMaoDominante(TMao::Esquerda);
    c->SetUtilizaAlgumMedicamento(radMedSim->isChecked());
    c->SetMedicamentosUtilizados(edtFinalidade->text());
    c->SetJaFezOTeste(radFezSim->isChecked());
    c->SetParaQueFez(edtParaQueFez->text());

    a.SetComportamentoDuranteTeste(edtComportamento->text());
    // With neither answer checked this saves Nao; ValidarCampos reports that case separately.
    a.SetCompreendeuAsIntrucoesDoTeste(radDifSim->isChecked() ? TTipoSimNao::Sim : TTipoSimNao::Nao);
    a.SetMotivoAvaliacao(TextoCombo(cmbMotivoAvaliacao));
    a.SetOutroMotivo(memOutroMotivo->text());
    a.SetObservacao(memObservacao->text());
    a.SetDataAplicacaoDoTeste(DataDosCampos(edtADia, edtAMes, edtAAno));
    a.SetNomeAvaliador(edtNomeAplicador->text());
    a.SetPsicologoResponsavel(edtPsicologoResp->text());
    a.SetCRP(edtCRP->text());
    a.SetHorarioAplicacao(edtHorarioAplicacao->text());
    a.SetDuracaoAplicacao(edtDuracaoAplicacao->text());
    // A text that is not a whole number (empty, or with a point) counts as
    // 0, which the validation then reports.
    bool ok = false;
    // For example "3" saves 3, while "3.5" or an empty text saves 0.
    const int dias = edtAplicadoEm->text().toInt(&ok);
    a.SetQtdDiasAplicacao(ok ? dias : 0);
}

// The controls are moved first because the validation reads the model and not the controls.
void TfrmPasso1::ChangingToNextPage(bool &allow)
{
    MoverParaModelo();
    allow = ValidarCampos();
}

void TfrmPasso1::ChangeToNextPage()
{
    if (TCandidato *c = GetCandidato())
        TQVT2Business::ValidarCandidato(*c);
}

// For example 29/02/2023 is rejected and 29/02/2024 accepted; a point in any part makes toInt
// fail.
bool TfrmPasso1::ValidarData(const QString &dia, const QString &mes, const QString &ano)
{
    bool okD = false;
    bool okM = false;
    bool okA = false;
    const int d = dia.toInt(&okD);
    const int m = mes.toInt(&okM);
    const int a = ano.toInt(&okA);
    return okD && okM && okA && QDate(a, m, d).isValid();
}

void TfrmPasso1::Vermelho(QLabel *rotulo)
{
    MarcarVermelho(rotulo, true);
}

void TfrmPasso1::TodosPretos()
{
    for (QLabel *l : std::as_const(FTodosRotulos))
        MarcarVermelho(l, false);
}

// Each message names a field before '=': "Nome=..." turns the label registered as "Nome" red. A
// line without '=' is taken whole as the field name, names with no registered label are ignored,
// and "*" lines hold a general text.
bool TfrmPasso1::ValidarCampos()
{
    TCandidato *c = GetCandidato();
    if (!c)
        return false;
    QStringList mensagens;
    bool resposta = c->ValidateMessages(mensagens);
    bool algumVermelho = false;
    QString geral;
    bool temGeral = false;
    for (const QString &linha : std::as_const(mensagens)) {
        const int igual = linha.indexOf(QLatin1Char('='));
        const QString campo = igual < 0 ? linha : linha.left(igual);
        if (campo == QLatin1String("*")) {
            // Only the first general text is kept and shown.
            if (!temGeral) {
                geral = linha.mid(igual + 1);
                temGeral = true;
            }
            continue;
        }
        if (QLabel *l = FRotulos.value(campo)) {
            Vermelho(l);
            algumVermelho = true;
        }
    }
    // The unanswered medication and difficulty questions block leaving the page even when the
    // model accepts everything.
    if (!radMedSim->isChecked() && !radMedNao->isChecked()) {
        Vermelho(lblMedicamento);
        algumVermelho = true;
        resposta = false;
    }
    if (!radDifSim->isChecked() && !radDifNao->isChecked()) {
        Vermelho(lblDificuldades);
        algumVermelho = true;
        resposta = false;
    }
    // An empty purpose for an earlier test only turns the label red; it does not change the
    // result.
    if (radFezSim->isChecked() && edtParaQueFez->text().isEmpty()) {
        Vermelho(lblFinalidadeTeste);
        algumVermelho = true;
    }
    if (temGeral)
        MyMessageDlg(geral, TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    // Any red label returns to black after a while, also when the page may
    // be left anyway.
    if (!resposta || algumVermelho)
        tmrValidacao->start();
    return resposta;
}

void TfrmPasso1::exibeIdade()
{
    // A negative age marks an unusable date: outside loading the label turns red, and the last
    // shown age is left in place.
    const int idade = CalculateAge(edtNDia->text(), edtNMes->text(), edtNAno->text());
    QLabel *rotulo = FRotulos.value(QStringLiteral("DataNascimento"));
    if (idade < 0) {
        if (!FPreenchendo)
            Vermelho(rotulo);
        return;
    }
    MarcarVermelho(rotulo, false);
    edtIdade->setText(QString::number(idade));
}

void TfrmPasso1::AtualizarDias()
{
    // An empty field leaves the caption as it was; otherwise "0" or "1" give "dia" and "2" or more
    // give "dias". A text such as "1.5" fails toInt, counts as 0 and gives "dia".
    const QString texto = edtAplicadoEm->text();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const int n = texto.toInt(&ok);
    lblDias->setText((ok ? n : 0) < 2 ? QStringLiteral("dia") : QStringLiteral("dias"));
}

void TfrmPasso1::cmbMotivoAvaliacaoChange()
{
    // The description is enabled only for the last item, "Outros". No selection (-1) never equals
    // count() - 1, and any change clears the memo.
    const bool outros = cmbMotivoAvaliacao->currentIndex() == cmbMotivoAvaliacao->count() - 1;
    memOutroMotivo->setEnabled(outros);
    memOutroMotivo->clear();
    if (outros && !FPreenchendo)
        memOutroMotivo->setFocus();
}

void TfrmPasso1::AoSairDoHorario(QLineEdit *campo, QLabel *rotulo)
{
    // A valid time is written back in its normalised form. An invalid one, such as "25:00", turns
    // the label red, starts the reset timer and takes the focus back to the field.
    const QString hora = HoraValida(campo->text());
    if (!hora.isEmpty()) {
        campo->setText(hora);
        return;
    }
    Vermelho(rotulo);
    tmrValidacao->start();
    // Back to the field once the focus change has finished.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
}

bool TfrmPasso1::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moves caused by other reasons, such as a window or popup taking the focus, pass
    // without a check.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only when the user moves on inside the form, not when another
        // window (a message, a menu) takes the focus.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
            reason == Qt::ShortcutFocusReason) {
            if (watched == edtHorarioAplicacao)
                AoSairDoHorario(edtHorarioAplicacao, FRotulos.value(QStringLiteral("HorarioAplicacao")));
            else if (watched == edtDuracaoAplicacao)
                AoSairDoHorario(edtDuracaoAplicacao, FRotulos.value(QStringLiteral("DuracaoAplicacao")));
        }
    }
    // The event always goes on to the base filter, so the field still loses the focus before it is
    // taken back.
    return TFormWizard::eventFilter(watched, event);
}
