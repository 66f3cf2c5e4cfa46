/* Marks the routines the matview library exports; everything else in it stays hidden. */
#ifndef MATVIEW_EXPORT_H
#define MATVIEW_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define MATVIEW_API __attribute__((visibility("default")))
#else
#define MATVIEW_API
#endif

#endif
