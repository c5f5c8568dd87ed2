#include "assist/Detectores.h"

#include <opencv2/imgproc.hpp>

namespace assist {

TArea TArea::De(const TPedido &pedido)
{
    const TImagemCinza &img = pedido.Imagem;
    TArea a;
    a.PxPorMmX = pedido.DpiX / 25.4;
    a.PxPorMmY = pedido.DpiY / 25.4;
    cv::Mat origem(img.Altura, img.Largura, CV_8U, const_cast<uint8_t *>(img.Pixels),
                   static_cast<size_t>(img.BytesPorLinha));
    a.Cinza = origem.clone();

    // The paper's tone: the brightest pixels around each point, over a
    // neighbourhood wider than any stroke, then smoothed.
    const int lado = std::max(3, cvRound(a.Px(2.0)) | 1);
    cv::Mat papel;
    cv::dilate(a.Cinza, papel, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(lado, lado)));
    cv::blur(papel, papel, cv::Size(lado, lado));
    cv::Mat cinzaF, papelF;
    a.Cinza.convertTo(cinzaF, CV_32F);
    papel.convertTo(papelF, CV_32F);
    cv::max(papelF, 1.0, papelF);
    cv::Mat escuridaoF = 255.0 - cinzaF.mul(255.0 / papelF);
    escuridaoF.convertTo(a.Escuridao, CV_8U);  // saturates to 0..255

    cv::threshold(a.Escuridao, a.Impresso, 190, 255, cv::THRESH_BINARY);
    cv::threshold(a.Escuridao, a.Tinta, 60, 255, cv::THRESH_BINARY);
    return a;
}

} // namespace assist
