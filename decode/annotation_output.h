// The annotations of a decode as lines, in one of three forms:
//
//   text   60-140 60 us uart rx-data: 48        periods, start time, decoder, row: text
//   csv    start,end,time,decoder,row,class,text (a header line first; time in seconds)
//   json   {"start":60,"end":140,"time":6e-05,"decoder":"uart","row":"rx-data",
//           "class":"rx-data","texts":["48"]}
//
// The time is empty (csv), null (json) or "-" (text) when the period is not known. The text
// of text and csv lines is the longest one the decoder gives.
#pragma once

#include <cstdio>
#include <string>

#include "decode/decode_session.h"

enum class OutputFormat { Text, Csv, Json };

// The format of a name ("text", "csv", "json"); false when it names none.
bool outputFormatOfName(const std::string &name, OutputFormat &format);

class AnnotationWriter {
public:
    AnnotationWriter(std::FILE *to, OutputFormat format, double period);
    void header();
    // False when the line could not be written (the output is full or closed).
    bool write(const Annotation &a);

private:
    std::FILE *to_;
    OutputFormat format_;
    double period_;
    std::string line_;
};

// A time in seconds with an SI prefix: "60 us", "1.5 ms", "33.3333 ns".
std::string siTime(double seconds);
