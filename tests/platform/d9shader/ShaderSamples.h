// Shaders written as assembly text that together use every instruction form the translator
// handles; shared by the round-trip, translation and GL compile tests and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

namespace d9shadertest {

// One shader with its label. Both pointers refer to string literals, so copies are cheap and
// nothing has to be freed.
struct ShaderSample {
    // Used as a test name suffix and as the file name of a fuzz seed. It must therefore be unique
    // and hold only letters, digits and underscores.
    const char* name;
    // The version line has to come first, directly after the opening of the raw string, because
    // the tests take the shader kind from the first token. Each instruction stands on its own
    // line.
    const char* text;
};

// Being inline, the function can be included by several test files and still have one definition
// and one shared table.
inline const std::vector<ShaderSample>& Samples()
{
    // Built on the first call, which matters because the tests ask for it while their parameters
    // are set up, at a time when a global in another file might not exist yet. Loop constants are
    // count, start, step: in vs20_flow i0 = 3, 0, 1 makes aL run 0, 1, 2, so c[aL + 11] reads c11
    // to c13. In vs30_outputs i0 = 2, 1, 1 starts at 1, so v[aL] reads v1 and v2. Keep such ranges
    // inside the register files when editing a sample, and add new instruction forms here so that
    // all users pick them up.
    static const std::vector<ShaderSample> samples = {
        {"vs11_transform", R"(vs_1_1
dcl_position v0
dcl_color v1
dcl_texcoord v2
m4x4 oPos, v0, c0
mov oD0, v1
mov a0.x, c4.x
mov oT0, c[a0.x + 5]
mul r0, v2, c4.y
rcp r1.x, r0.w
rsq r1.y, c4.z
expp r2, c4.x
logp r3, c4.y
lit r4, r0
dst r5, r0, r1
sge r6, r0, c4
slt r7, r0, c4
add oT1, r6, r7
frc r8, r0
min r9, r8, r0
max r10, r9, -r0
dp3 r11.x, r10, r0
dp4 r11.y, r10, r0
mad oT2, r11, c4, r5_abs
m4x3 r0.xyz, v0, c0
m3x4 r1, v0, c0
m3x3 r2.xyz, v0, c0
m3x2 r3.xy, v0, c0
add oT3, r0, r1
add oT4, r2, r3
exp r4, r4.x
log r5, r5.y
add oT5, r4, r5
mov oFog, c4.w
mov oPts, c4.z
)"},
        {"vs20_flow", R"(vs_2_0
dcl_position v0
dcl_normal v1
def c10, 0.5, 1, 2, -1
defi i0, 3, 0, 1, 0
defb b0, true
mov r0, c10.x
loop aL, i0
add r0, r0, c[aL + 11]
endloop
rep i0
mul r0, r0, c10.y
endrep
if b0
add r0, r0, c10.z
else
sub r0, r0, c10.z
endif
if !b1
mova a0.x, c10.z
mov r1, c[a0.x + 3]
endif
call l0
callnz l1, b0
pow r2, r0.x, c10.y
crs r3.xyz, v1, r0
abs r4, -r3
nrm r5, v1
sincos r6.xy, r0.x, c10, c11
sgn r7, r0, r1, r2
lrp r8, c10.x, r0, r1
mov oPos, v0
add oT0, r0, r1
add oT1, r2, r3
add oT2, r4, r5
add oT3, r6, r7
mov oT4, r8
ret
label l0
add r0, r0, c10.w
ret
label l1
mul r0, r0, c10.x
ret
)"},
        {"vs2x_predicates", R"(vs_2_x
dcl_position v0
def c0, 1, 2, 3, 4
defi i0, 4, 0, 1, 0
setp_gt p0, v0, c0
(p0) mov r0, c0
(!p0.x) add r0.x, r0, c0
rep i0
break_ge r0.x, c0.w
add r0, r0, c0.x
breakp p0.y
endrep
if_lt r0.x, c0.y
mov r1, c0
endif
if p0.z
mov r1, -c0
endif
mov oPos, v0
mov oT0, r0
mov oT1, r1
)"},
        {"vs30_outputs", R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_blendindices v2
dcl_position o0
dcl_texcoord o1.xy
dcl_texcoord1 o1.zw
dcl_color o2
dcl_psize o3
dcl_2d s0
defi i0, 2, 1, 1, 0
mov o0, v0
mov o1.xy, v1
mov o1.zw, v1.yx
texldl r0, v1, s0
mov o2, r0
mov o3.x, c0.x
mova a0.x, v2.x
mov r1, c[a0.x + 10]
loop aL, i0
mov o[aL + 3], r1
add r1, r1, v[aL]
endloop
sincos r2.xy, r1.x
sgn r3, r2
add o2, r2, r3
)"},
        {"ps20_texture", R"(ps_2_0
dcl t0.xy
dcl t1
dcl v0
dcl_2d s0
dcl_cube s1
dcl_volume s2
def c0, 0.5, 0.25, 1, 0
texld r0, t0, s0
texldp r1, t1, s0
texldb r2, t1, s1
texld r3, t1, s2
dp2add r4, r0, r1, c0.x
cmp r5, r4, r0, r1
lrp r6, c0.y, r2, r3
rcp r7.x, c0.y
rsq r7.y, c0.x
mad_sat r6, r6, c0.z, -r5
texkill t0
add r0, r6, v0
mov oC0, r0
mov oC1, r7
)"},
        {"ps2x_derivatives", R"(ps_2_x
dcl t0
dcl_2d s0
def c0, 0, 0, 0, 1
dsx r0, t0
dsy r1, t0
texldd r2, t0, s0, r0, r1
setp_ne p0, r2, c0
(p0) mov r2, c0
mov oC0, r2
)"},
        {"ps30_inputs", R"(ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v0.zw
dcl_color v1
dcl vPos.xy
dcl vFace
dcl_2d s0
dcl_cube s3
defi i0, 2, 0, 1, 0
def c5, 1, 0.5, 0.25, 0
texld r0, v0, s0
texld r1, v1, s3.yxzw
texldl r2, v0, s0
mov r3, c5.w
loop aL, i0
add r3, r3, v[aL]
endloop
cmp r4, vFace, r0, r1
mul r5.xy, vPos, c5.z
add r3.xy, r3, r5
add oC0, r3, r4
mov oDepth, c5.y
)"},
        {"ps11_textures", R"(ps_1_1
def c0, 1, 0.5, 0.25, 1
tex t0
texcoord t1
texkill t2
mul r0, t0, v0
mad r1, t1, c0, -v1
cnd r0.rgb, r0.a, r0, r1
+mov r0.a, r1.b
add_x2 r0, r0_bias, t1_bx2
mul_d2 r1, 1 - r0, c0
dp3_sat r1, r1, v0
lrp r0, r1, r0, c0
)"},
        {"ps14_phases", R"(ps_1_4
def c0, 1, 0.5, 0.25, 1
texcrd r0.rgb, t0
texld r1, t1
texld r2, t2_dz
phase
texld r3, r0
mul r0, r1, r3
mad_x4 r0.rgb, r2, c0, r0
+cmp r0.a, r2, c0.a, r1.a
texkill r1
cnd r0, r0, r2, -r1
)"},
        {"ps11_bump", R"(ps_1_1
tex t0
texbem t1, t0
texbeml t2, t0
texreg2ar t3, t0
add r0, t1, t2
add r0, r0, t3
)"},
        {"ps12_specular", R"(ps_1_2
tex t0
texm3x3pad t1, t0_bx2
texm3x3pad t2, t0_bx2
texm3x3spec t3, t0_bx2, c0
mov r0, t3
)"},
        {"ps12_viewSpecular", R"(ps_1_2
tex t0
texm3x3pad t1, t0
texm3x3pad t2, t0
texm3x3vspec t3, t0
mov r0, t3
)"},
        {"ps13_matrices", R"(ps_1_3
tex t0
texm3x2pad t1, t0
texm3x2tex t2, t0
texdp3tex t3, t0
add r0, t2, t3
)"},
        {"ps13_registers", R"(ps_1_3
tex t0
texreg2gb t1, t0
texreg2rgb t2, t0
texdp3 t3, t0
mul r0, t1, t2
add r0, r0, t3
)"},
        {"ps14_bem", R"(ps_1_4
texld r0, t0
texcrd r1.rgb, t1
bem r2.rg, r1, r0
phase
texld r2, r2
mov r0, r2
)"},
    };
    // The reference stays valid until the program ends, so callers can loop over the table without
    // copying it.
    return samples;
}

} // namespace d9shadertest
