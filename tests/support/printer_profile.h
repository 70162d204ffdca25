// An RGB printer profile made with LittleCMS for tests and benchmarks: an
// output-class, table-based profile (AToB0/BToA0 colour look-up tables over
// Lab) of a device with a smaller gamut than sRGB and a heavier tone curve,
// the kind of profile a photographic printer comes with.
#pragma once

#include <lcms2.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace test_profiles {

namespace detail {

struct Sampling {
    cmsHTRANSFORM transform;
};

inline cmsInt32Number Sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    cmsDoTransform(static_cast<Sampling*>(cargo)->transform, in, out, 1);
    return TRUE;
}

// The device model: gamma 2.0 channels over narrow primaries, D50 white.
inline cmsHPROFILE DeviceModel()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 5003);
    const cmsCIExyYTRIPLE primaries{{0.62, 0.33, 1}, {0.31, 0.58, 1}, {0.16, 0.08, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.0);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE model = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return model;
}

// Curves, a colour table sampled from transform, curves: the layout a
// version 4 lookup table is written in.
inline cmsPipeline* SampledTable(cmsHTRANSFORM transform, cmsUInt32Number gridPoints)
{
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, gridPoints, 3, 3, nullptr);
    Sampling sampling{transform};
    if (!pipeline || !table || !cmsStageSampleCLut16bit(table, Sample, &sampling, 0))
        throw std::runtime_error("cannot sample the printer table");
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    return pipeline;
}

inline void WriteText(cmsHPROFILE profile, cmsTagSignature tag, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
}

} // namespace detail

// The profile's bytes (an ICC version 4 profile).
inline std::vector<unsigned char> PrinterProfileBytes()
{
    cmsHPROFILE model = detail::DeviceModel();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(model, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM fromLab = cmsCreateTransform(lab, TYPE_Lab_16, model, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    if (!toLab || !fromLab)
        throw std::runtime_error("cannot model the printer");
    cmsPipeline* forward = detail::SampledTable(toLab, 17);
    cmsPipeline* backward = detail::SampledTable(fromLab, 33);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(fromLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(model);

    cmsHPROFILE printer = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(printer, 4.3);
    cmsSetDeviceClass(printer, cmsSigOutputClass);
    cmsSetColorSpace(printer, cmsSigRgbData);
    cmsSetPCS(printer, cmsSigLabData);
    cmsSetHeaderRenderingIntent(printer, INTENT_PERCEPTUAL);
    cmsWriteTag(printer, cmsSigMediaWhitePointTag, const_cast<cmsCIEXYZ*>(cmsD50_XYZ()));
    cmsWriteTag(printer, cmsSigAToB0Tag, forward);
    cmsWriteTag(printer, cmsSigBToA0Tag, backward);
    detail::WriteText(printer, cmsSigProfileDescriptionTag, "Test Photo Printer RGB");
    detail::WriteText(printer, cmsSigCopyrightTag, "No copyright, use freely");
    cmsPipelineFree(forward);
    cmsPipelineFree(backward);

    cmsUInt32Number size = 0;
    std::vector<unsigned char> bytes;
    if (cmsSaveProfileToMem(printer, nullptr, &size) && size > 0) {
        bytes.resize(size);
        cmsSaveProfileToMem(printer, bytes.data(), &size);
    }
    cmsCloseProfile(printer);
    if (bytes.empty())
        throw std::runtime_error("cannot save the printer profile");
    return bytes;
}

} // namespace test_profiles
